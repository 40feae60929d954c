#include "core/firmware/image_conversion.h"

#include <algorithm>

#include "core/error.h"

namespace ostrel {
namespace {

constexpr std::uint64_t PIECE = 1 << 20;

std::uint32_t moved(std::uint64_t address, std::int64_t offset, std::uint64_t length) {
    const std::int64_t target = static_cast<std::int64_t>(address) + offset;
    if (target < 0 || !fits_address_space(static_cast<std::uint64_t>(target), length)) {
        throw Error("移动后的地址超出32位地址空间");
    }
    return static_cast<std::uint32_t>(target);
}

}  // namespace

bool changes_image(const ImageConversion& conversion) {
    return conversion.range || conversion.fill || conversion.offset != 0;
}

FirmwareImage converted_image(const FirmwareImage& image, const ImageConversion& conversion) {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    if (conversion.range) {
        first = conversion.range->start;
        end = first + conversion.range->length;
        if (!fits_address_space(first, conversion.range->length)) throw Error("计算范围超出32位地址空间");
    } else {
        bool seen = false;
        image.for_each_run([&](const ImageRun& run) {
            if (!seen) first = run.start;
            seen = true;
            end = run.start + run.length;
        });
    }
    FirmwareImage result;
    result.set_header(image.header());
    if (image.start_address() && conversion.offset == 0) {
        result.set_start_address(image.start_address());
    } else if (image.start_address()) {
        result.set_start_address(StartAddress{StartAddress::Kind::Linear, moved(image.start_address()->linear(), conversion.offset, 0)});
    }
    Bytes piece;
    const auto copy = [&](std::uint64_t from, std::uint64_t length) {
        for (std::uint64_t done = 0; done < length;) {
            piece.assign(static_cast<std::size_t>(std::min(PIECE, length - done)), conversion.fill.value_or(0));
            image.copy_bytes(from + done, piece);
            result.write(moved(from + done, conversion.offset, piece.size()), piece);
            done += piece.size();
        }
    };
    if (conversion.fill) {
        copy(first, end - first);
        return result;
    }
    image.for_each_run([&](const ImageRun& run) {
        const std::uint64_t from = std::max<std::uint64_t>(run.start, first);
        const std::uint64_t to = std::min<std::uint64_t>(run.start + run.length, end);
        if (from < to) copy(from, to - from);
    });
    return result;
}

}  // namespace ostrel
