/*
 * Turns a typed start and length into numbers, then passes the image's bytes in that range on to a
 * caller's callback. Both texts are read before the image file is parsed, so a mistyped number is
 * reported without the file being opened.
 */
#include "core/tools/intel_hex_range.h"

#include <string>

#include "core/error.h"
#include "core/tools/hex_text.h"
#include "core/tools/intel_hex_image.h"
#include "core/tools/intel_hex_reader.h"
#include "core/tools/utf8.h"

namespace ostrel {

std::optional<std::uint64_t> read_hex_number(std::string_view text) {
    const std::string trimmed = trim_text(text);
    std::string_view digits = trimmed;
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    bool beyond_64_bits = false;
    for (const char c : digits) {
        const int digit = hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        // Tested before the shift, which would push the top four bits out. Sixteen F digits still
        // give the exact value, a seventeenth sets the flag, and leading zeros never do. The loop
        // runs on so that a bad digit later in the text still gives nullopt.
        beyond_64_bits = beyond_64_bits || value >> 60 != 0;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return beyond_64_bits ? UINT64_MAX : value;
}

AddressRange read_address_range(std::string_view start_text, std::string_view length_text) {
    const std::optional<std::uint64_t> start = read_hex_number(start_text);
    const std::optional<std::uint64_t> length = read_hex_number(length_text);
    if (!start || !length) throw Error("请输入有效的十六进制值");
    return {*start, *length};
}

void extract_image_range(const std::filesystem::path& image_path, std::string_view start_text,
                         std::string_view length_text, const std::function<void(ByteView)>& sink) {
    const AddressRange range = read_address_range(start_text, length_text);
    for_each_range_piece(parse_intel_hex_file(image_path), range.start, range.length, sink);
}

}  // namespace ostrel
