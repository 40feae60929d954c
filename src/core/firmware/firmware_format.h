#pragma once

#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/files/atomic_file.h"
#include "core/firmware/firmware_image.h"
#include "core/firmware/image_options.h"

// The firmware file formats, one row each: what a file of the format is called, how it is read
// and written, and what a signing writes. Everything that handles image files asks this table,
// so a new format is a reader, a writer and one row.
namespace ostrel {

struct FirmwareFormat {
    std::string_view name;                        // "Intel HEX", for help texts and summaries
    std::string_view key;                         // "hex": how options name it
    std::span<const std::string_view> extensions;  // ".hex": the first one is given to files written
    std::string_view dialog_filter;               // "Hex文件 (*.hex)"; empty: not offered by the window
    std::string_view read_failure;                // "解析Hex文件失败: ", before a reading's reason
    FirmwareImage (*read)(std::istream& in, const ImageReadOptions& options);
    // The image's records, its start address, and the end of the file.
    void (*write_image)(AtomicFile& out, const FirmwareImage& image, const ImageWriteOptions& options);
    // A signature file: the signature's bytes from address 0 on. Throws Error when the format
    // cannot hold a signature that long.
    void (*write_signature)(AtomicFile& out, ByteView signature);
    std::size_t longest_signature;                // the longest signature write_signature takes
};

// Every format, Intel HEX first.
std::span<const FirmwareFormat> firmware_formats();
// The format an option names ("hex", "srec", "bin"); Error "未知的映像格式: {key}" for none.
const FirmwareFormat& firmware_format_named(std::string_view key);

// The format a file's name calls for by its extension (letter case ignored); nullptr for none.
const FirmwareFormat* firmware_format_named_by(const std::filesystem::path& path);

// The format an image file is read in: `chosen` when given; otherwise its content decides (the
// first character of its first record: ':' Intel HEX, 'S' and a digit S-record), with the name
// breaking the tie: a name of a text format keeps its format (its reader then says what is wrong),
// a ".bin" name stays binary whatever its first byte, and anything else is a raw binary.
const FirmwareFormat& firmware_format_of(const std::filesystem::path& path, const FirmwareFormat* chosen = nullptr);

// How an image file is read: its format (nullptr: firmware_format_of decides) and options.
struct ImageFileOptions {
    const FirmwareFormat* format = nullptr;
    ImageReadOptions read;
};

// The image of a file; Error "{read_failure}{reason}", the reason the format's refusal or
// "{path}: {the system's reason}" when the file cannot be opened. An image without a byte of data
// carries the finding image_findings::EMPTY_IMAGE.
FirmwareImage read_firmware_file(const std::filesystem::path& path, const ImageFileOptions& options = {});

// The bytes of a signature file in ascending address order, gaps skipped (not filled).
// Error "读取签名文件失败: {the failure of read_firmware_file}".
Bytes read_signature_file(const std::filesystem::path& path, const ImageFileOptions& options = {});

// The file an image is written to, whole or not at all; Error "{path}: {reason}".
void write_firmware_file(const FirmwareFormat& format, const FirmwareImage& image, const std::filesystem::path& path,
                         const ImageWriteOptions& options = {});

// The extension a file written from `input` in its format takes: the input's own when it is one
// of the format's (in lower case), otherwise the format's first.
std::string written_extension(const FirmwareFormat& format, const std::filesystem::path& input);

// The file dialogs' filters: every format the window offers, then "所有文件 (*.*)".
std::vector<std::string_view> firmware_dialog_filters();

}  // namespace ostrel
