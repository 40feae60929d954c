#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/bytes.h"

namespace ostrel {

// One past the highest address of the 32-bit address space.
inline constexpr std::uint64_t ADDRESS_SPACE_END = std::uint64_t{1} << 32;

// Whether `length` bytes from `start` stay inside the 32-bit address space.
constexpr bool fits_address_space(std::uint64_t start, std::uint64_t length) {
    return start <= ADDRESS_SPACE_END && length <= ADDRESS_SPACE_END - start;
}

// Whether the address ranges [a_start, a_start + a_length) and [b_start, b_start + b_length)
// share an address; an empty range shares none.
constexpr bool address_ranges_overlap(std::uint64_t a_start, std::uint64_t a_length, std::uint64_t b_start,
                                      std::uint64_t b_length) {
    return a_length > 0 && b_length > 0 && a_start < b_start + b_length && b_start < a_start + a_length;
}

// A maximal stretch of consecutive addresses that all hold a byte.
struct ImageRun {
    std::uint32_t start = 0;
    std::uint64_t length = 0;  // up to the whole address space
    friend bool operator==(const ImageRun&, const ImageRun&) = default;
};

// The bytes of a firmware image by absolute 32-bit address, most addresses usually empty.
// Held as sorted blocks of consecutive bytes (at most BLOCK_SIZE each), so a dense image costs
// little more than its byte count, written in any order, and no write ever moves more than one
// block's bytes.
class IntelHexImage {
public:
    // Puts bytes at address, address + 1, ...; a byte already at one of those addresses is
    // replaced (later bytes win). Throws Error when the bytes would pass the top of the address
    // space.
    void write(std::uint32_t address, ByteView bytes);

    // Copies the bytes at start, start + 1, ... into out; an address the image lacks leaves its
    // byte of out as it was.
    void copy_bytes(std::uint64_t start, std::span<std::uint8_t> out) const;

    // The runs in ascending address order.
    std::vector<ImageRun> runs() const;

    std::uint64_t byte_count() const;
    bool empty() const { return blocks_.empty(); }

private:
    using Blocks = std::map<std::uint32_t, Bytes>;

    // Large enough that the map's own cost per block is small, small enough that filling a gap
    // next to existing blocks never copies much.
    static constexpr std::size_t BLOCK_SIZE = 4096;

    // Stores the first bytes of a write that falls between blocks, before `next`; returns how
    // many. `next` stays the block after the gap, or becomes the block that took the bytes.
    std::size_t add_to_gap(Blocks::iterator& next, std::uint64_t address, ByteView bytes);

    // Non-overlapping; neighbours may touch, so one run can span several blocks.
    Blocks blocks_;
};

// The longest range extract_bin_data holds in memory: far beyond any flash an Intel HEX image
// describes, far below the 4 GiB a careless length would ask for.
inline constexpr std::uint64_t LARGEST_EXTRACTED_RANGE = std::uint64_t{1} << 28;  // 256 MiB

// The bytes of start, start + 1, ..., start + length - 1, FF for every address the image lacks.
// Throws Error "计算范围超出32位地址空间" for a range that passes the top of the address space,
// and "计算长度过大: 0x{length}字节，最多0x10000000字节(256 MiB)" for one longer than
// LARGEST_EXTRACTED_RANGE.
Bytes extract_bin_data(const IntelHexImage& image, std::uint64_t start, std::uint64_t length);

}  // namespace ostrel
