#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "core/bytes.h"

// Address ranges of a firmware image as an engineer types them.
namespace ostrel {

// A range typed as the dialogs read it (read_unsigned_hex_number); Error "请输入有效的十六进制值" when either number is not one.
struct AddressRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};
AddressRange read_address_range(std::string_view start_text, std::string_view length_text);

// The bytes of an image file's range (FF where the image has none), start and length typed as
// the dialogs read them, handed to `sink` piece by piece (for_each_range_piece): a range of any
// length within the address space. Throws Error "请输入有效的十六进制值",
// "解析Hex文件失败: {error}" or "计算范围超出32位地址空间", each before the first piece.
void extract_image_range(const std::filesystem::path& image_path, std::string_view start_text,
                         std::string_view length_text, const std::function<void(ByteView)>& sink);

}  // namespace ostrel
