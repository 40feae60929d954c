#include "core/engines/token_pin.h"

#include <mutex>

#include "core/error.h"
#include "core/error_prefix.h"
#include "core/files/input_stream.h"

namespace ostrel {
namespace {

std::mutex prompt_lock;
TokenPinPrompt& prompt() {
    static TokenPinPrompt current;
    return current;
}

constexpr std::size_t LONGEST_PIN_FILE = 4096;

}  // namespace

void set_token_pin_prompt(TokenPinPrompt new_prompt) {
    const std::lock_guard lock(prompt_lock);
    prompt() = std::move(new_prompt);
}

std::string read_pin_file(std::string_view path) {
    return with_error_prefix("读取PIN文件失败: ", [&] {
        InputStream in{std::filesystem::u8path(path)};
        std::string text(LONGEST_PIN_FILE, '\0');
        text.resize(in.read_chunk(text.data(), text.size()));
        text.erase(std::min(text.find('\n'), text.size()));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
    });
}

std::string token_pin(const TokenUri& uri, const std::string& token_label) {
    if (std::optional<std::string> value = uri.pin_value()) return *value;
    if (std::optional<std::string> source = uri.pin_source()) {
        std::string_view path = *source;
        if (path.starts_with("file:")) path.remove_prefix(5);
        return read_pin_file(path);
    }
    TokenPinPrompt current;
    {
        const std::lock_guard lock(prompt_lock);
        current = prompt();
    }
    if (!current) throw Error(TOKEN_PIN_NEEDED);
    std::optional<std::string> pin = current(token_label);
    if (!pin) throw Error("已取消输入PIN");
    return *pin;
}

}  // namespace ostrel
