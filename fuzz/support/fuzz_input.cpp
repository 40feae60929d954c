#include "fuzz/support/fuzz_input.h"

namespace ostrel::fuzz {

std::vector<std::string_view> split_fields(std::string_view text, std::size_t count) {
    std::vector<std::string_view> fields;
    fields.reserve(count);
    while (fields.size() + 1 < count) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos) break;
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    fields.push_back(text);
    fields.resize(count);
    return fields;
}

std::uint8_t take_selector(std::string_view& text) {
    if (text.empty()) return 0;
    const auto selector = static_cast<std::uint8_t>(text.front());
    text.remove_prefix(1);
    return selector;
}

}  // namespace ostrel::fuzz
