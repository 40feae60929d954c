#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/atomic_file.h"
#include "core/bytes.h"
#include "core/tools/intel_hex_image.h"

namespace ostrel {

// The line end of every record the writers produce: CR LF on the home platform, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view HEX_LINE_END = "\r\n";
#else
inline constexpr std::string_view HEX_LINE_END = "\n";
#endif

// Writes one run of consecutive bytes from `start` as data records (type 00, upper-case digits)
// of at most 16 bytes, counted from the run's start; a record also ends at the last address of a
// 64 KiB page, and the next one starts the new page. Before every record whose upper 16 address
// bits differ from `last_extended` (absent before the first record of a file), an extended linear
// address record (type 04) for them is written. Returns the value of the last one written.
std::optional<std::uint16_t> write_hex_records(AtomicFile& out, std::uint32_t start, ByteView bytes,
                                               std::optional<std::uint16_t> last_extended);

// Writes the signature file: data records of 16 bytes (the last one shorter) at 0000, 0010, ...
// with no extended address record, then the end-of-file record; whole or not at all.
// Throws Error "保存signature.hex文件失败: {reason}"; a signature longer than 64 KiB, which no
// 16-bit address field can hold, is refused.
void save_signature_hex_file(ByteView signature, const std::filesystem::path& output);

// Writes the signed image: the image with the signature's bytes placed at fill_address,
// fill_address + 1, ... (replacing the image's bytes there or adding new ones), every run through
// write_hex_records, then the end-of-file record; an empty image gives the end-of-file record
// alone. Only records of types 04, 00 and 01 are written, whole or not at all.
// Throws Error "创建signed.hex文件失败: {reason}", one reason being "签名填充位置超出32位地址空间".
void create_signed_hex_file(IntelHexImage image, ByteView signature, std::uint64_t fill_address,
                            const std::filesystem::path& output);

}  // namespace ostrel
