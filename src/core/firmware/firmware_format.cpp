#include "core/firmware/firmware_format.h"

#include <algorithm>
#include <array>

#include "core/error_prefix.h"
#include "core/files/input_stream.h"
#include "core/firmware/intel_hex_reader.h"
#include "core/firmware/intel_hex_writer.h"

namespace ostrel {
namespace {

constexpr std::array<std::string_view, 1> INTEL_HEX_EXTENSIONS = {".hex"};

constexpr std::array<FirmwareFormat, 1> FORMATS = {{
    {.name = "Intel HEX",
     .key = "hex",
     .extensions = INTEL_HEX_EXTENSIONS,
     .dialog_filter = "Hex文件 (*.hex)",
     .read_failure = "解析Hex文件失败: ",
     .read = read_intel_hex,
     .write_image = write_image_records,
     .write_signature = write_signature_records,
     .longest_signature = LONGEST_SIGNATURE_IN_FILE,
     .signature_file_name = "signature.hex"},
}};

constexpr std::string_view ALL_FILES_FILTER = "所有文件 (*.*)";

// Whether the name ends in the extension, ASCII letters of either case alike.
bool ends_with_extension(const std::filesystem::path& path, std::string_view extension) {
    const std::u8string name = path.filename().u8string();
    if (name.size() < extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char wanted, char8_t got) {
                          const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
                          return lower(static_cast<unsigned char>(wanted)) == lower(got);
                      });
}

}  // namespace

std::span<const FirmwareFormat> firmware_formats() { return FORMATS; }

const FirmwareFormat* firmware_format_named_by(const std::filesystem::path& path) {
    for (const FirmwareFormat& format : FORMATS) {
        for (const std::string_view extension : format.extensions) {
            if (ends_with_extension(path, extension)) return &format;
        }
    }
    return nullptr;
}

const FirmwareFormat& firmware_format_of(const std::filesystem::path& path) {
    const FirmwareFormat* named = firmware_format_named_by(path);
    return named != nullptr ? *named : FORMATS.front();
}

FirmwareImage read_firmware_file(const std::filesystem::path& path) {
    const FirmwareFormat& format = firmware_format_of(path);
    return with_error_prefix(format.read_failure, [&] {
        InputStream in(path);
        return format.read(in);
    });
}

Bytes read_signature_file(const std::filesystem::path& path) {
    return with_error_prefix("读取签名文件失败: ", [&] {
        const FirmwareImage image = read_firmware_file(path);
        Bytes signature(image.byte_count());
        std::size_t filled = 0;
        image.for_each_run([&](const ImageRun& run) {
            image.copy_bytes(run.start, std::span(signature).subspan(filled, run.length));
            filled += run.length;
        });
        return signature;
    });
}

void write_firmware_file(const FirmwareFormat& format, const FirmwareImage& image, const std::filesystem::path& path) {
    AtomicFile out(path);
    format.write_image(out, image);
    out.commit();
}

std::filesystem::path signed_image_path(const FirmwareFormat& format, const std::filesystem::path& image,
                                        const std::filesystem::path& folder) {
    std::filesystem::path name = image.stem();
    name += "_signed";
    name += std::filesystem::u8path(format.extensions.front());
    return folder / name;
}

std::vector<std::string_view> firmware_dialog_filters() {
    std::vector<std::string_view> filters;
    for (const FirmwareFormat& format : FORMATS) filters.push_back(format.dialog_filter);
    filters.push_back(ALL_FILES_FILTER);
    return filters;
}

}  // namespace ostrel
