#include "core/tools/intel_hex_image.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "core/error.h"

namespace ostrel {
namespace {

std::uint64_t end_of(const std::pair<const std::uint32_t, Bytes>& block) {
    return std::uint64_t{block.first} + block.second.size();
}

}  // namespace

void IntelHexImage::write(std::uint32_t address, ByteView bytes) {
    if (!fits_address_space(address, bytes.size())) throw Error("写入地址超出32位地址空间");
    const std::uint64_t end = std::uint64_t{address} + bytes.size();
    // From the first block that ends after address: replace what blocks hold, fill what lies
    // between. Images are mostly written in ascending order, which needs no search.
    auto it = blocks_.end();
    if (!blocks_.empty() && end_of(*blocks_.rbegin()) > address) {
        it = blocks_.upper_bound(address);
        if (it != blocks_.begin() && end_of(*std::prev(it)) > address) --it;
    }
    std::uint64_t at = address;
    while (at < end) {
        const ByteView rest = bytes.subspan(at - address);
        if (it != blocks_.end() && it->first <= at) {
            const std::uint64_t stop = std::min(end, end_of(*it));
            std::copy_n(rest.begin(), stop - at, it->second.begin() + static_cast<std::ptrdiff_t>(at - it->first));
            at = stop;
            ++it;
        } else {
            const std::uint64_t gap_end = it == blocks_.end() ? end : std::min<std::uint64_t>(end, it->first);
            at += add_to_gap(it, at, rest.first(gap_end - at));
        }
    }
}

namespace {

// Makes room for `count` more bytes: geometric growth, capped at one block, so that a full block
// carries no spare capacity.
void make_room(Bytes& block, std::size_t count, std::size_t block_size) {
    if (block.capacity() < block.size() + count) {
        block.reserve(std::min(block_size, std::max(block.size() * 2, block.size() + count)));
    }
}

}  // namespace

std::size_t IntelHexImage::add_to_gap(Blocks::iterator& next, std::uint64_t address, ByteView bytes) {
    if (next != blocks_.begin()) {
        const auto previous = std::prev(next);
        Bytes& block = previous->second;
        if (end_of(*previous) == address && block.size() < BLOCK_SIZE) {
            const std::size_t count = std::min(bytes.size(), BLOCK_SIZE - block.size());
            make_room(block, count, BLOCK_SIZE);
            block.insert(block.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
            return count;
        }
    }
    // Bytes just before a block that has room go to its front (and the block now starts earlier),
    // so that an image written from its end to its start still fills whole blocks.
    if (next != blocks_.end() && next->first == address + bytes.size() && next->second.size() + bytes.size() <= BLOCK_SIZE) {
        auto node = blocks_.extract(next++);
        node.key() = static_cast<std::uint32_t>(address);
        make_room(node.mapped(), bytes.size(), BLOCK_SIZE);
        node.mapped().insert(node.mapped().begin(), bytes.begin(), bytes.end());
        next = blocks_.insert(next, std::move(node));
        return bytes.size();
    }
    const std::size_t count = std::min(bytes.size(), BLOCK_SIZE);
    Bytes block;
    // A block that continues a full one most likely fills up too (a dense image).
    if (next != blocks_.begin() && end_of(*std::prev(next)) == address) block.reserve(BLOCK_SIZE);
    block.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
    blocks_.emplace_hint(next, static_cast<std::uint32_t>(address), std::move(block));
    return count;
}

void IntelHexImage::copy_bytes(std::uint64_t start, std::span<std::uint8_t> out) const {
    if (start >= ADDRESS_SPACE_END) return;
    const std::uint64_t end = start + out.size();
    auto it = blocks_.upper_bound(static_cast<std::uint32_t>(start));
    if (it != blocks_.begin() && end_of(*std::prev(it)) > start) --it;
    for (; it != blocks_.end() && it->first < end; ++it) {
        const std::uint64_t from = std::max<std::uint64_t>(start, it->first);
        const std::uint64_t to = std::min(end, end_of(*it));
        std::copy(it->second.begin() + static_cast<std::ptrdiff_t>(from - it->first),
                  it->second.begin() + static_cast<std::ptrdiff_t>(to - it->first),
                  out.begin() + static_cast<std::ptrdiff_t>(from - start));
    }
}

std::vector<ImageRun> IntelHexImage::runs() const {
    std::vector<ImageRun> runs;
    for (const auto& block : blocks_) {
        if (!runs.empty() && runs.back().start + runs.back().length == block.first) {
            runs.back().length += block.second.size();
        } else {
            runs.push_back({block.first, block.second.size()});
        }
    }
    return runs;
}

std::uint64_t IntelHexImage::byte_count() const {
    std::uint64_t count = 0;
    for (const auto& block : blocks_) count += block.second.size();
    return count;
}

Bytes extract_bin_data(const IntelHexImage& image, std::uint64_t start, std::uint64_t length) {
    if (!fits_address_space(start, length)) throw Error("计算范围超出32位地址空间");
    if (length > LARGEST_EXTRACTED_RANGE) {
        char text[80];
        std::snprintf(text, sizeof text, "计算长度过大: 0x%" PRIX64 "字节，最多0x%" PRIX64 "字节(256 MiB)", length,
                      LARGEST_EXTRACTED_RANGE);
        throw Error(text);
    }
    Bytes data(length, 0xFF);
    image.copy_bytes(start, data);
    return data;
}

}  // namespace ostrel
