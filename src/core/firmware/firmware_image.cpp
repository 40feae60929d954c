#include "core/firmware/firmware_image.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "core/error.h"

namespace ostrel {

// The first offset at or after `from` whose mask bit is `value`, or PAGE_SIZE.
std::uint32_t FirmwareImage::next_with(const std::vector<std::uint64_t>& held, std::uint32_t from, bool value) {
    while (from < PAGE_SIZE) {
        const std::uint64_t word = (value ? held[from / 64] : ~held[from / 64]) >> (from % 64);
        if (word != 0) return from + static_cast<std::uint32_t>(std::countr_zero(word));
        from = (from / 64 + 1) * 64;
    }
    return PAGE_SIZE;
}

std::string finding_text(const ImageFinding& finding) {
    if (finding.first_line == 0) return finding.what;
    if (finding.count == 1) return "第" + std::to_string(finding.first_line) + "行：" + finding.what;
    return "第" + std::to_string(finding.first_line) + "行起：" + finding.what + "（共" + std::to_string(finding.count) +
           "处）";
}

FirmwareImage::FirmwareImage(const FirmwareImage& other)
    : pages_(other.pages_),
      byte_count_(other.byte_count_),
      start_address_(other.start_address_),
      header_(other.header_),
      findings_(other.findings_) {
    for (auto& [number, page] : pages_) {
        std::uint8_t* bytes = store_.allocate();
        std::copy_n(page.bytes, PAGE_SIZE, bytes);
        page.bytes = bytes;
    }
}

FirmwareImage& FirmwareImage::operator=(const FirmwareImage& other) {
    if (this != &other) *this = FirmwareImage(other);
    return *this;
}

void FirmwareImage::note(std::string_view what, std::size_t line) {
    for (ImageFinding& finding : findings_) {
        if (finding.what == what) {
            ++finding.count;
            return;
        }
    }
    findings_.push_back({std::string(what), line, 1});
}

bool FirmwareImage::write(std::uint32_t address, ByteView bytes) {
    if (!fits_address_space(address, bytes.size())) throw Error("写入地址超出32位地址空间");
    bool replaced_other = false;
    std::size_t done = 0;
    // Images are mostly written in ascending order: the last page is the likeliest one.
    auto hint = pages_.empty() || std::prev(pages_.end())->first != address >> PAGE_BITS ? pages_.end()
                                                                                      : std::prev(pages_.end());
    while (done < bytes.size()) {
        const std::uint64_t at = std::uint64_t{address} + done;
        const auto number = static_cast<std::uint32_t>(at >> PAGE_BITS);
        const auto offset = static_cast<std::uint32_t>(at & (PAGE_SIZE - 1));
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes.size() - done, PAGE_SIZE - offset));
        // Consecutive pages of one write follow each other in the map.
        if (hint == pages_.end() || hint->first != number) {
            hint = pages_.try_emplace(hint, number);
            if (hint->second.bytes == nullptr) {
                try {
                    hint->second.bytes = store_.allocate();
                } catch (...) {
                    pages_.erase(hint);  // a page never goes without its bytes
                    throw;
                }
            }
        }
        Page& page = hint->second;
        const auto incoming = bytes.begin() + static_cast<std::ptrdiff_t>(done);
        if (page.count > 0 && !replaced_other) {
            for (std::uint32_t k = 0; k < count && !replaced_other; ++k) {
                replaced_other = page.holds(offset + k) && page.bytes[offset + k] != incoming[k];
            }
        }
        std::copy_n(incoming, count, page.bytes + offset);
        byte_count_ += page.hold(offset, offset + count);
        done += count;
        // Past the last page the step would climb the whole tree to find the end.
        if (done < bytes.size()) ++hint;
    }
    return replaced_other;
}

std::uint32_t FirmwareImage::Page::hold(std::uint32_t from, std::uint32_t to) {
    if (held.empty()) return 0;
    std::uint32_t added = 0;
    for (std::uint32_t word = from / 64; word * 64 < to; ++word) {
        const std::uint32_t low = std::max(from, word * 64) - word * 64;
        const std::uint32_t high = std::min(to, word * 64 + 64) - word * 64;
        const std::uint64_t bits = (high == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1) &
                                   ~((std::uint64_t{1} << low) - 1);
        added += static_cast<std::uint32_t>(std::popcount(bits & ~held[word]));
        held[word] |= bits;
    }
    count += added;
    if (count == PAGE_SIZE) {
        held.clear();
        held.shrink_to_fit();
    }
    return added;
}

void FirmwareImage::copy_bytes(std::uint64_t start, std::span<std::uint8_t> out) const {
    if (start >= ADDRESS_SPACE_END || out.empty()) return;
    const std::uint64_t end = std::min(start + out.size(), ADDRESS_SPACE_END);
    for (auto it = pages_.lower_bound(static_cast<std::uint32_t>(start >> PAGE_BITS));
         it != pages_.end() && (std::uint64_t{it->first} << PAGE_BITS) < end; ++it) {
        const std::uint64_t page_start = std::uint64_t{it->first} << PAGE_BITS;
        const std::uint64_t from = std::max(start, page_start);
        const std::uint64_t to = std::min(end, page_start + PAGE_SIZE);
        const Page& page = it->second;
        const auto first = static_cast<std::uint32_t>(from - page_start);
        const auto last = static_cast<std::uint32_t>(to - page_start);
        if (page.held.empty()) {
            std::copy(page.bytes + first, page.bytes + last, out.begin() + static_cast<std::ptrdiff_t>(from - start));
            continue;
        }
        for (std::uint32_t offset = first; offset < last; ++offset) {
            if (page.holds(offset)) out[page_start + offset - start] = page.bytes[offset];
        }
    }
}

void FirmwareImage::for_each_run(const std::function<void(const ImageRun&)>& visit) const {
    std::optional<ImageRun> run;
    const auto extend = [&](std::uint64_t from, std::uint64_t to) {
        if (run && run->start + run->length == from) {
            run->length += to - from;
            return;
        }
        if (run) visit(*run);
        run = ImageRun{static_cast<std::uint32_t>(from), to - from};
    };
    for (const auto& [number, page] : pages_) {
        const std::uint64_t page_start = std::uint64_t{number} << PAGE_BITS;
        if (page.held.empty()) {
            extend(page_start, page_start + PAGE_SIZE);
            continue;
        }
        // Stretches of held addresses, found a mask word at a time.
        for (std::uint32_t offset = next_with(page.held, 0, true); offset < PAGE_SIZE;) {
            const std::uint32_t stop = next_with(page.held, offset, false);
            extend(page_start + offset, page_start + stop);
            offset = next_with(page.held, stop, true);
        }
    }
    if (run) visit(*run);
}

bool FirmwareImage::holds_any(std::uint64_t start, std::uint64_t length) const {
    if (length == 0 || start >= ADDRESS_SPACE_END) return false;
    const std::uint64_t end = std::min(start + length, ADDRESS_SPACE_END);
    for (auto it = pages_.lower_bound(static_cast<std::uint32_t>(start >> PAGE_BITS));
         it != pages_.end() && (std::uint64_t{it->first} << PAGE_BITS) < end; ++it) {
        const std::uint64_t page_start = std::uint64_t{it->first} << PAGE_BITS;
        const auto from = static_cast<std::uint32_t>(std::max(start, page_start) - page_start);
        const auto to = static_cast<std::uint32_t>(std::min(end, page_start + PAGE_SIZE) - page_start);
        if (it->second.held.empty() || next_with(it->second.held, from, true) < to) return true;
    }
    return false;
}

std::vector<ImageRun> FirmwareImage::runs() const {
    std::vector<ImageRun> runs;
    for_each_run([&runs](const ImageRun& run) { runs.push_back(run); });
    return runs;
}

void for_each_range_piece(const FirmwareImage& image, std::uint64_t start, std::uint64_t length,
                          const std::function<void(ByteView)>& sink) {
    if (!fits_address_space(start, length)) throw Error("计算范围超出32位地址空间");
    Bytes piece(std::min<std::uint64_t>(length, RANGE_PIECE));
    for (std::uint64_t done = 0; done < length;) {
        const std::span<std::uint8_t> part(piece.data(), std::min<std::uint64_t>(length - done, RANGE_PIECE));
        std::fill(part.begin(), part.end(), std::uint8_t{0xFF});
        image.copy_bytes(start + done, part);
        sink(part);
        done += part.size();
    }
}

Bytes extract_bin_data(const FirmwareImage& image, std::uint64_t start, std::uint64_t length) {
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
