#include "core/firmware/firmware_format.h"

#include <algorithm>
#include <array>

#include "core/error.h"
#include "core/error_prefix.h"
#include "core/files/input_stream.h"
#include "core/firmware/binary_image.h"
#include "core/firmware/intel_hex_reader.h"
#include "core/firmware/intel_hex_writer.h"
#include "core/firmware/srecord_reader.h"
#include "core/firmware/srecord_writer.h"

namespace ostrel {
namespace {

constexpr std::array<std::string_view, 1> INTEL_HEX_EXTENSIONS = {".hex"};
constexpr std::array<std::string_view, 5> SRECORD_EXTENSIONS = {".s19", ".s28", ".s37", ".srec", ".mot"};
constexpr std::array<std::string_view, 1> BINARY_EXTENSIONS = {".bin"};

constexpr std::array<FirmwareFormat, 3> FORMATS = {{
    {.name = "Intel HEX",
     .key = "hex",
     .extensions = INTEL_HEX_EXTENSIONS,
     .dialog_filter = "Hex文件 (*.hex)",
     .read_failure = "解析Hex文件失败: ",
     .read = [](std::istream& in, const ImageReadOptions&) { return read_intel_hex(in); },
     .write_image = [](AtomicFile& out, const FirmwareImage& image, const ImageWriteOptions&) { write_image_records(out, image); },
     .write_signature = write_signature_records,
     .longest_signature = LONGEST_SIGNATURE_IN_FILE},
    {.name = "Motorola S-record",
     .key = "srec",
     .extensions = SRECORD_EXTENSIONS,
     .dialog_filter = "S-record文件 (*.s19 *.s28 *.s37 *.srec *.mot)",
     .read_failure = "解析S-record文件失败: ",
     .read = [](std::istream& in, const ImageReadOptions&) { return read_srecord(in); },
     .write_image = write_srecord_image,
     .write_signature = write_srecord_signature,
     .longest_signature = 0x10000},
    {.name = "raw binary",
     .key = "bin",
     .extensions = BINARY_EXTENSIONS,
     .dialog_filter = {},
     .read_failure = "读取二进制文件失败: ",
     .read = read_binary_image,
     .write_image = write_binary_image,
     .write_signature = write_binary_signature,
     .longest_signature = SIZE_MAX},
}};

constexpr std::string_view ALL_FILES_FILTER = "所有文件 (*.*)";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// The name's extension in lower case (ASCII letters), with its dot (a name that is all extension,
// ".hex", has one too); empty for none.
std::string lower_extension(const std::filesystem::path& path) {
    const std::u8string name = path.filename().u8string();
    const std::size_t dot = name.rfind(u8'.');
    if (dot == std::u8string::npos) return {};
    std::string text(name.begin() + static_cast<std::ptrdiff_t>(dot), name.end());
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text;
}

const FirmwareFormat& named(std::string_view key) {
    for (const FirmwareFormat& format : FORMATS) {
        if (format.key == key) return format;
    }
    throw Error("未知的映像格式: " + std::string(key));
}

// The format the first record of a text file shows, or nullptr when its start is no record.
const FirmwareFormat* format_by_content(const std::filesystem::path& path) {
    InputStream in(path);
    char start[64];
    const std::size_t got = in.read_chunk(start, sizeof start);
    std::string_view text(start, got);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos) return nullptr;
    if (text[first] == ':') return &named("hex");
    if ((text[first] == 'S' || text[first] == 's') && first + 1 < text.size() && text[first + 1] >= '0' &&
        text[first + 1] <= '9') {
        return &named("srec");
    }
    return nullptr;
}

}  // namespace

std::span<const FirmwareFormat> firmware_formats() { return FORMATS; }

const FirmwareFormat& firmware_format_named(std::string_view key) { return named(key); }

const FirmwareFormat* firmware_format_named_by(const std::filesystem::path& path) {
    if (path.filename().empty()) return nullptr;
    const std::string extension = lower_extension(path);
    for (const FirmwareFormat& format : FORMATS) {
        if (std::find(format.extensions.begin(), format.extensions.end(), extension) != format.extensions.end()) {
            return &format;
        }
    }
    return nullptr;
}

const FirmwareFormat& firmware_format_of(const std::filesystem::path& path, const FirmwareFormat* chosen) {
    if (chosen != nullptr) return *chosen;
    const FirmwareFormat* by_name = firmware_format_named_by(path);
    if (by_name != nullptr && by_name->key == "bin") return *by_name;
    const FirmwareFormat* by_content = nullptr;
    try {
        by_content = format_by_content(path);
    } catch (const Error&) {
        // Unreadable: the format its name calls for, or Intel HEX as every image was read so far,
        // whose reader opens the file again and says why it cannot.
        return by_name != nullptr ? *by_name : FORMATS.front();
    }
    if (by_content != nullptr) return *by_content;
    return by_name != nullptr ? *by_name : named("bin");
}

FirmwareImage read_firmware_file(const std::filesystem::path& path, const ImageFileOptions& options) {
    const FirmwareFormat& format = firmware_format_of(path, options.format);
    return with_error_prefix(format.read_failure, [&] {
        InputStream in(path);
        FirmwareImage image = format.read(in, options.read);
        if (image.empty()) image.note(image_findings::EMPTY_IMAGE, 0);
        return image;
    });
}

Bytes read_signature_file(const std::filesystem::path& path, const ImageFileOptions& options) {
    return with_error_prefix("读取签名文件失败: ", [&] {
        // A raw signature file holds the signature's bytes from address 0.
        ImageFileOptions read = options;
        if (!read.read.base) read.read.base = 0;
        const FirmwareImage image = read_firmware_file(path, read);
        Bytes signature(image.byte_count());
        std::size_t filled = 0;
        image.for_each_run([&](const ImageRun& run) {
            image.copy_bytes(run.start, std::span(signature).subspan(filled, run.length));
            filled += run.length;
        });
        return signature;
    });
}

void write_firmware_file(const FirmwareFormat& format, const FirmwareImage& image, const std::filesystem::path& path,
                         const ImageWriteOptions& options) {
    AtomicFile out(path);
    format.write_image(out, image, options);
    out.commit();
}

std::string written_extension(const FirmwareFormat& format, const std::filesystem::path& input) {
    const std::string extension = lower_extension(input);
    if (std::find(format.extensions.begin(), format.extensions.end(), extension) != format.extensions.end()) {
        return extension;
    }
    return std::string(format.extensions.front());
}

std::vector<std::string_view> firmware_dialog_filters() {
    std::vector<std::string_view> filters;
    for (const FirmwareFormat& format : FORMATS) {
        if (!format.dialog_filter.empty()) filters.push_back(format.dialog_filter);
    }
    filters.push_back(ALL_FILES_FILTER);
    return filters;
}

}  // namespace ostrel
