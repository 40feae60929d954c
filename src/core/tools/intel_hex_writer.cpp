/*
 * Writes firmware bytes as Intel HEX records into an atomic file. write_hex_records cuts a run
 * into records and RecordText formats and batches them; the two file functions below add the
 * end-of-file record and commit last. RecordText does not flush when it goes out of scope, so each
 * user flushes it before anything else writes to the same file.
 */
#include "core/tools/intel_hex_writer.h"

#include <algorithm>
#include <string>

#include "core/error.h"
#include "core/error_prefix.h"

namespace ostrel {
namespace {

constexpr std::size_t RECORD_DATA = 16;
constexpr std::uint64_t PAGE_SIZE = 0x10000;
// Records are collected into batches of about this much text before they reach the file.
constexpr std::size_t TEXT_BATCH = 1 << 16;

constexpr std::uint8_t DATA_RECORD = 0x00;
constexpr std::uint8_t END_OF_FILE_RECORD = 0x01;
constexpr std::uint8_t EXTENDED_LINEAR_ADDRESS_RECORD = 0x04;

// Records as text, handed to the file in batches.
class RecordText {
public:
    explicit RecordText(AtomicFile& out) : out_(out) {}

    // ':' count, address, type, data and checksum as upper-case digit pairs, then the line end.
    void add(std::uint16_t address, std::uint8_t type, ByteView data) {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        // Room for the colon and two digits for each of count, address (two bytes), type, data and
        // checksum. The count is a single byte, so data must not exceed 255 bytes; the callers
        // here pass at most 16.
        char line[1 + 2 * (1 + 2 + 1 + 255 + 1)];
        char* next = line;
        unsigned sum = 0;
        const auto put = [&](unsigned value) {
            // Only the low byte is written and summed, so put(address) gives the lower address
            // byte.
            const auto byte = static_cast<std::uint8_t>(value);
            *next++ = DIGITS[byte >> 4];
            *next++ = DIGITS[byte & 0xF];
            sum += byte;
        };
        *next++ = ':';
        put(static_cast<unsigned>(data.size()));
        put(address >> 8);
        put(address);
        put(type);
        for (const std::uint8_t byte : data) put(byte);
        // Brings the sum of all the record's bytes to 0 modulo 256. The end-of-file record's bytes
        // 00 00 00 01 sum to 1, so its checksum is FF; a sum of 0 gives 0x100, which put cuts to
        // 00.
        put(0x100 - (sum & 0xFF));
        text_.append(line, next);
        text_.append(HEX_LINE_END);
        if (text_.size() >= TEXT_BATCH) flush();
    }

    void flush() {
        out_.write(text_);
        text_.clear();
    }

private:
    AtomicFile& out_;
    std::string text_;
};

// Each run goes to write_hex_records one 64 KiB page at a time: a page end ends a record anyway,
// so the records are those of the whole run, while only one page is copied at a time.
void write_image_records(AtomicFile& out, const IntelHexImage& image) {
    // Reused for every piece without clearing: a run has no gaps, so copy_bytes overwrites each
    // byte of the piece.
    Bytes page(PAGE_SIZE);
    std::optional<std::uint16_t> last_extended;
    for (const ImageRun& run : image.runs()) {
        const std::uint64_t end = run.start + run.length;
        for (std::uint64_t at = run.start; at < end;) {
            // Setting the low 16 bits and adding 1 gives the next page start: 0x1234 becomes
            // 0x10000. In 64 bits the last page ends at 0x100000000 rather than 0.
            const std::uint64_t stop = std::min(end, (at | (PAGE_SIZE - 1)) + 1);
            const std::span<std::uint8_t> piece(page.data(), stop - at);
            image.copy_bytes(at, piece);
            // Carried from piece to piece and run to run, so two runs in the same page share one
            // extended address record.
            last_extended = write_hex_records(out, static_cast<std::uint32_t>(at), piece, last_extended);
            at = stop;
        }
    }
}

void write_end_of_file(AtomicFile& out) {
    RecordText text(out);
    text.add(0, END_OF_FILE_RECORD, {});
    text.flush();
}

}  // namespace

std::optional<std::uint16_t> write_hex_records(AtomicFile& out, std::uint32_t start, ByteView bytes,
                                               std::optional<std::uint16_t> last_extended) {
    if (!fits_address_space(start, bytes.size())) throw Error("写入地址超出32位地址空间");
    RecordText text(out);
    for (std::size_t offset = 0; offset < bytes.size();) {
        const auto address = static_cast<std::uint32_t>(start + offset);
        const auto upper = static_cast<std::uint16_t>(address >> 16);
        // An absent value differs from every number, so the first record gets an extended address
        // record even when its upper half is 0000.
        if (upper != last_extended) {
            const std::uint8_t value[] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
            text.add(0, EXTENDED_LINEAR_ADDRESS_RECORD, value);
            last_extended = upper;
        }
        // The smallest of a full record, the bytes left and the distance to the page end. 32 bytes
        // from 0x1FFF8 give 8 bytes, then an address record for 0002, then 16 and 8 bytes.
        const std::size_t length =
            std::min({RECORD_DATA, bytes.size() - offset, static_cast<std::size_t>(PAGE_SIZE - (address & 0xFFFF))});
        text.add(static_cast<std::uint16_t>(address), DATA_RECORD, bytes.subspan(offset, length));
        offset += length;
    }
    text.flush();
    return last_extended;
}

void save_signature_hex_file(ByteView signature, const std::filesystem::path& output) {
    with_error_prefix("保存signature.hex文件失败: ", [&] {
        if (signature.size() > PAGE_SIZE) throw Error("签名过长: " + std::to_string(signature.size()) + " 字节");
        AtomicFile out(output);
        RecordText text(out);
        for (std::size_t offset = 0; offset < signature.size(); offset += RECORD_DATA) {
            text.add(static_cast<std::uint16_t>(offset), DATA_RECORD,
                     signature.subspan(offset, std::min(RECORD_DATA, signature.size() - offset)));
        }
        // write_end_of_file uses a RecordText of its own, so data still held here would land after
        // the end-of-file record.
        text.flush();
        write_end_of_file(out);
        out.commit();
    });
}

void create_signed_hex_file(IntelHexImage image, ByteView signature, std::uint64_t fill_address,
                            const std::filesystem::path& output) {
    with_error_prefix("创建signed.hex文件失败: ", [&] {
        // Checked before the cast below, which would wrap a larger address to a low one.
        if (!fits_address_space(fill_address, signature.size())) throw Error("签名填充位置超出32位地址空间");
        // An empty signature passes the check even at 0x100000000, which the cast would turn into
        // 0, so nothing is written for it.
        if (!signature.empty()) image.write(static_cast<std::uint32_t>(fill_address), signature);
        AtomicFile out(output);
        write_image_records(out, image);
        write_end_of_file(out);
        out.commit();
    });
}

}  // namespace ostrel
