#include "core/firmware/image_range.h"

#include <optional>

#include "core/error.h"
#include "core/text/hex_numbers.h"

namespace ostrel {

AddressRange read_address_range(std::string_view start_text, std::string_view length_text) {
    const std::optional<std::uint64_t> start = read_unsigned_hex_number(start_text);
    const std::optional<std::uint64_t> length = read_unsigned_hex_number(length_text);
    if (!start || !length) throw Error("请输入有效的十六进制值");
    return {*start, *length};
}

}  // namespace ostrel
