#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/firmware/firmware_format.h"
#include "core/firmware/image_range.h"

// A firmware image turned into another: cut to a range, its gaps filled, moved, written in any
// format of the table.
namespace ostrel {

struct ImageConversion {
    std::optional<AddressRange> range;  // keep only these addresses
    std::optional<std::uint8_t> fill;   // every address of the range (or of the image's span) without a byte gets this one
    std::int64_t offset = 0;            // every address moved by this much
};

// The image as the conversion makes it; the start address moves with the bytes, the header
// stays. Throws Error "计算范围超出32位地址空间" for a range past the top of the address space,
// and "移动后的地址超出32位地址空间" when a byte or the start address would leave it.
FirmwareImage converted_image(const FirmwareImage& image, const ImageConversion& conversion);

// Whether the conversion changes anything at all (an image written as it is needs no copy).
bool changes_image(const ImageConversion& conversion);

}  // namespace ostrel
