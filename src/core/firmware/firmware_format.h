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

// The firmware file formats, one row each: what a file of the format is called, how it is read
// and written, and what a signing writes. Everything that handles image files asks this table,
// so a new format is a reader, a writer and one row.
namespace ostrel {

struct FirmwareFormat {
    std::string_view name;                        // "Intel HEX", for help texts
    std::string_view key;                         // "hex": how options name it
    std::span<const std::string_view> extensions;  // ".hex": the first one is given to files written
    std::string_view dialog_filter;               // "Hex文件 (*.hex)"
    std::string_view read_failure;                // "解析Hex文件失败: ", before a reading's reason
    FirmwareImage (*read)(std::istream& in);
    // The image's records, its start address, and the end of the file.
    void (*write_image)(AtomicFile& out, const FirmwareImage& image);
    // A signature file: the signature's bytes from address 0 on. Throws Error when the format
    // cannot hold a signature that long.
    void (*write_signature)(AtomicFile& out, ByteView signature);
    std::size_t longest_signature;                // the longest signature write_signature takes
    std::string_view signature_file_name;         // "signature.hex"
};

// Every format, Intel HEX first.
std::span<const FirmwareFormat> firmware_formats();

// The format a file's name calls for by its extension (letter case ignored); nullptr for none.
const FirmwareFormat* firmware_format_named_by(const std::filesystem::path& path);
// The format an image file is read in: the one its name calls for, otherwise Intel HEX, as every
// image file has been read so far.
const FirmwareFormat& firmware_format_of(const std::filesystem::path& path);

// The image of a file in its format; Error "{read_failure}{reason}", the reason the format's
// refusal or "{path}: {the system's reason}" when the file cannot be opened.
FirmwareImage read_firmware_file(const std::filesystem::path& path);

// The bytes of a signature file in ascending address order, gaps skipped (not filled).
// Error "读取签名文件失败: {the failure of read_firmware_file}".
Bytes read_signature_file(const std::filesystem::path& path);

// The file an image is written to, whole or not at all; Error "{path}: {reason}".
void write_firmware_file(const FirmwareFormat& format, const FirmwareImage& image, const std::filesystem::path& path);

// Where a signing puts the signed copy of `image` in `folder`: "{stem}_signed{extension}".
std::filesystem::path signed_image_path(const FirmwareFormat& format, const std::filesystem::path& image,
                                        const std::filesystem::path& folder);

// The file dialogs' filters: every format's, then "所有文件 (*.*)".
std::vector<std::string_view> firmware_dialog_filters();

}  // namespace ostrel
