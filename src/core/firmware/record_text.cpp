#include "core/firmware/record_text.h"

#include <array>

namespace ostrel {
namespace {

// Records are collected into batches of about this much text before they reach the file.
constexpr std::size_t TEXT_BATCH = 1 << 16;

// Every byte's two upper-case digits.
constexpr std::array<char, 512> DIGIT_PAIRS = [] {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        pairs[2 * byte] = DIGITS[byte >> 4];
        pairs[2 * byte + 1] = DIGITS[byte & 0xF];
    }
    return pairs;
}();

}  // namespace

void RecordText::add(std::string_view lead, ByteView fields) {
    const std::size_t at = text_.size();
    text_.resize(at + lead.size() + 2 * fields.size() + HEX_LINE_END.size());
    char* next = text_.data() + at;
    next = std::copy(lead.begin(), lead.end(), next);
    for (const std::uint8_t byte : fields) {
        *next++ = DIGIT_PAIRS[2 * std::size_t{byte}];
        *next++ = DIGIT_PAIRS[2 * std::size_t{byte} + 1];
    }
    std::copy(HEX_LINE_END.begin(), HEX_LINE_END.end(), next);
    if (text_.size() >= TEXT_BATCH) flush();
}

void RecordText::flush() {
    out_.write(text_);
    text_.clear();
}

}  // namespace ostrel
