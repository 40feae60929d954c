#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/bytes.h"

// Address ranges of a firmware image as an engineer types them.
namespace ostrel {

// A number as the firmware parameter dialogs read it: hexadecimal digits with an optional "0x" or
// "0X" prefix, white space around it ignored; nothing for any other text. A value beyond 64 bits
// reads as the largest one, which every range check refuses as outside the address space.
std::optional<std::uint64_t> read_hex_number(std::string_view text);

// The bytes of an image file's range (FF where the image has none), start and length typed as
// the dialogs read them. Throws Error "请输入有效的十六进制值", "解析Hex文件失败: {error}" or the
// range's refusal of extract_bin_data.
Bytes extract_image_range(const std::filesystem::path& image_path, std::string_view start_text,
                          std::string_view length_text);

}  // namespace ostrel
