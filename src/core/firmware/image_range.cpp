#include "core/firmware/image_range.h"

#include <string>

#include "core/error.h"
#include "core/firmware/firmware_format.h"
#include "core/firmware/firmware_image.h"
#include "core/text/hex_numbers.h"
#include "core/text/hex_text.h"
#include "core/text/utf8.h"

namespace ostrel {

AddressRange read_address_range(std::string_view start_text, std::string_view length_text) {
    const std::optional<std::uint64_t> start = read_unsigned_hex_number(start_text);
    const std::optional<std::uint64_t> length = read_unsigned_hex_number(length_text);
    if (!start || !length) throw Error("请输入有效的十六进制值");
    return {*start, *length};
}

void extract_image_range(const std::filesystem::path& image_path, std::string_view start_text,
                         std::string_view length_text, const std::function<void(ByteView)>& sink) {
    const AddressRange range = read_address_range(start_text, length_text);
    for_each_range_piece(read_firmware_file(image_path), range.start, range.length, sink);
}

}  // namespace ostrel
