#include "core/firmware/intel_hex_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/text/hex_text.h"

namespace ostrel {
namespace {

constexpr std::size_t READ_CHUNK = 1 << 18;

// A record holds at most 255 data bytes besides its count, address (2), type and checksum bytes.
constexpr std::size_t LONGEST_RECORD_BYTES = 1 + 2 + 1 + 255 + 1;
// Room for blanks around the longest record; a longer line cannot be a record and is refused
// before it is buffered any further.
constexpr std::size_t LONGEST_LINE = 1024;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view FORMAT_ERROR = "Hex记录格式错误";

constexpr std::array<int, 256> DIGIT_VALUES = [] {
    std::array<int, 256> values{};
    for (int c = 0; c < 256; ++c) values[static_cast<std::size_t>(c)] = hex_digit_value(static_cast<char>(c));
    return values;
}();

unsigned big_endian_word(std::uint8_t high, std::uint8_t low) { return unsigned{high} << 8 | low; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

[[noreturn]] void fail_at(std::size_t line_number, std::string_view reason) {
    throw Error("第" + std::to_string(line_number) + "行：" + std::string(reason));
}

// Applies the records of an image, one line at a time.
class RecordReader {
public:
    void read_line(std::string_view line, std::size_t line_number);
    FirmwareImage take_image() { return std::move(image_); }

private:
    // Decodes the hex digits after the colon into record_; returns how many bytes they make.
    std::size_t decode(std::string_view digits, std::size_t line_number);

    FirmwareImage image_;
    std::uint64_t linear_base_ = 0;   // the 04 record's value × 65536
    std::uint64_t segment_base_ = 0;  // the 02 record's value × 16
    std::array<std::uint8_t, LONGEST_RECORD_BYTES> record_{};
};

std::size_t RecordReader::decode(std::string_view digits, std::size_t line_number) {
    if (digits.size() % 2 != 0 || digits.size() > 2 * LONGEST_RECORD_BYTES) fail_at(line_number, FORMAT_ERROR);
    const std::size_t count = digits.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = DIGIT_VALUES[static_cast<unsigned char>(digits[2 * i])];
        const int low = DIGIT_VALUES[static_cast<unsigned char>(digits[2 * i + 1])];
        if ((high | low) < 0) fail_at(line_number, FORMAT_ERROR);
        record_[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return count;
}

void RecordReader::read_line(std::string_view line, std::size_t line_number) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    if (line.empty()) return;
    if (line.front() != ':') fail_at(line_number, "Hex文件格式错误，行必须以':'开始");
    const std::size_t count = decode(line.substr(1), line_number);
    // Count, address and type, the data, and the checksum, which may be missing.
    const std::size_t data_length = count >= 4 ? record_[0] : 0;
    if (count != 4 + data_length && count != 5 + data_length) fail_at(line_number, FORMAT_ERROR);
    const ByteView data(record_.data() + 4, data_length);
    const unsigned address_field = big_endian_word(record_[1], record_[2]);
    switch (record_[3]) {
        case 0x00: {
            if (data.empty()) break;
            const std::uint64_t address = linear_base_ + address_field + segment_base_;
            if (!fits_address_space(address, data.size())) fail_at(line_number, "Hex记录地址超出32位地址空间");
            image_.write(static_cast<std::uint32_t>(address), data);
            break;
        }
        case 0x02:
            if (data.size() == 2) segment_base_ = std::uint64_t{big_endian_word(data[0], data[1])} * 16;
            break;
        case 0x04:
            if (data.size() == 2) linear_base_ = std::uint64_t{big_endian_word(data[0], data[1])} << 16;
            break;
        case 0x03:
        case 0x05:
            if (data.size() == 4) {
                const auto kind = record_[3] == 0x03 ? StartAddress::Kind::Segmented : StartAddress::Kind::Linear;
                image_.set_start_address(StartAddress{kind, std::uint32_t{big_endian_word(data[0], data[1])} << 16 |
                                                                big_endian_word(data[2], data[3])});
            }
            break;
        default:
            break;
    }
}

// Splits the stream into lines and hands each to read_line with its number.
class LineSplitter {
public:
    explicit LineSplitter(RecordReader& records) : records_(records) {}
    void feed(std::string_view chunk);
    void finish();

private:
    void complete_line(std::string_view rest_of_line);
    void check_length(std::size_t length) const {
        if (length > LONGEST_LINE) fail_at(line_number_, FORMAT_ERROR);
    }

    RecordReader& records_;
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
        records_.read_line(rest_of_line, line_number_);
    } else {
        carried_.append(rest_of_line);
        records_.read_line(carried_, line_number_);
        carried_.clear();
    }
    ++line_number_;
}

void LineSplitter::finish() {
    if (!carried_.empty()) complete_line({});
}

}  // namespace

FirmwareImage read_intel_hex(std::istream& in) {
    RecordReader records;
    LineSplitter lines(records);
    std::vector<char> buffer(READ_CHUNK);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) throw Error("读取文件时出错");
        const auto filled = static_cast<std::size_t>(in.gcount());
        if (filled == 0) break;
        lines.feed({buffer.data(), filled});
    }
    lines.finish();
    return records.take_image();
}

}  // namespace ostrel
