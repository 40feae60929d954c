#pragma once

#include <cstdint>
#include <string_view>

// Address ranges of a firmware image as an engineer types them.
namespace ostrel {

// A range typed as the dialogs read it (read_unsigned_hex_number); Error "请输入有效的十六进制值"
// when either number is not one.
struct AddressRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};
AddressRange read_address_range(std::string_view start_text, std::string_view length_text);

}  // namespace ostrel
