#include "core/firmware/record_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/text/hex_text.h"

namespace ostrel {
namespace {

constexpr std::size_t READ_CHUNK = 1 << 18;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

constexpr std::array<int, 256> DIGIT_VALUES = [] {
    std::array<int, 256> values{};
    for (int c = 0; c < 256; ++c) values[static_cast<std::size_t>(c)] = hex_digit_value(static_cast<char>(c));
    return values;
}();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Splits the stream into lines and hands each to the reader with its number.
class LineSplitter {
public:
    LineSplitter(std::size_t longest, std::string_view too_long,
                 const std::function<void(std::string_view, std::size_t)>& line)
        : longest_(longest), too_long_(too_long), line_(line) {}
    void feed(std::string_view chunk);
    void finish();

private:
    void complete_line(std::string_view rest_of_line);
    void check_length(std::size_t length) const {
        if (length > longest_) refuse_record_line(line_number_, too_long_);
    }

    std::size_t longest_;
    std::string_view too_long_;
    const std::function<void(std::string_view, std::size_t)>& line_;
    std::string carried_;  // the start of a line the previous chunk did not finish
    std::size_t line_number_ = 1;
    bool after_carriage_return_ = false;
    bool at_start_ = true;
};

void LineSplitter::feed(std::string_view chunk) {
    if (at_start_ && chunk.starts_with(BYTE_ORDER_MARK)) chunk.remove_prefix(BYTE_ORDER_MARK.size());
    at_start_ = false;
    // A CR LF split between two chunks ends one line, not two.
    if (after_carriage_return_ && chunk.starts_with('\n')) chunk.remove_prefix(1);
    after_carriage_return_ = false;
    // The next LF and the next CR, each searched for again only once passed: one pass over the
    // chunk whichever line ends the text uses.
    const auto next = [&](char c, std::size_t from) {
        const void* found = std::memchr(chunk.data() + from, c, chunk.size() - from);
        return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
                                : chunk.size();
    };
    std::size_t line_feed = next('\n', 0);
    std::size_t carriage_return = next('\r', 0);
    for (std::size_t start = 0; start < chunk.size();) {
        if (line_feed < start) line_feed = next('\n', start);
        if (carriage_return < start) carriage_return = next('\r', start);
        std::size_t end = std::min(line_feed, carriage_return);
        if (end == chunk.size()) {
            const std::string_view rest = chunk.substr(start);
            check_length(carried_.size() + rest.size());
            carried_.append(rest);
            return;
        }
        complete_line(chunk.substr(start, end - start));
        if (chunk[end] == '\r') {
            if (end + 1 == chunk.size()) {
                after_carriage_return_ = true;
            } else if (chunk[end + 1] == '\n') {
                ++end;
            }
        }
        start = end + 1;
    }
}

void LineSplitter::complete_line(std::string_view rest_of_line) {
    check_length(carried_.size() + rest_of_line.size());
    if (carried_.empty()) {
        line_(rest_of_line, line_number_);
    } else {
        carried_.append(rest_of_line);
        line_(carried_, line_number_);
        carried_.clear();
    }
    ++line_number_;
}

void LineSplitter::finish() {
    if (!carried_.empty()) complete_line({});
}

}  // namespace

void refuse_record_line(std::size_t number, std::string_view reason) {
    throw Error("第" + std::to_string(number) + "行：" + std::string(reason));
}

std::string_view without_blanks_around(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

void for_each_record_line(std::istream& in, std::size_t longest, std::string_view too_long,
                          const std::function<void(std::string_view line, std::size_t number)>& line) {
    LineSplitter lines(longest, too_long, line);
    std::vector<char> buffer(READ_CHUNK);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) throw Error("读取文件时出错");
        const auto filled = static_cast<std::size_t>(in.gcount());
        if (filled == 0) break;
        lines.feed({buffer.data(), filled});
    }
    lines.finish();
}

bool decode_record_digits(std::string_view digits, std::uint8_t* out) {
    int invalid = 0;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int high = DIGIT_VALUES[static_cast<unsigned char>(digits[i])];
        const int low = DIGIT_VALUES[static_cast<unsigned char>(digits[i + 1])];
        invalid |= high | low;
        *out++ = static_cast<std::uint8_t>(high << 4 | low);
    }
    return invalid >= 0;
}

}  // namespace ostrel
