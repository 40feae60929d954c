#include "core/firmware/page_store.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ostrel {
namespace {

constexpr std::size_t FIRST_CHUNK = std::size_t{64} << 10;
constexpr std::size_t HUGE_CHUNK = std::size_t{2} << 20;

#ifdef __linux__
// A mapping of HUGE_CHUNK bytes aligned to its size, which the kernel can back with one huge page;
// nullptr when the system refuses it.
std::uint8_t* map_huge_chunk() {
    void* area = ::mmap(nullptr, 2 * HUGE_CHUNK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + HUGE_CHUNK - 1) & ~std::uintptr_t{HUGE_CHUNK - 1};
    if (aligned > start) ::munmap(area, aligned - start);
    const std::uintptr_t tail = aligned + HUGE_CHUNK;
    if (start + 2 * HUGE_CHUNK > tail) ::munmap(reinterpret_cast<void*>(tail), start + 2 * HUGE_CHUNK - tail);
    ::madvise(reinterpret_cast<void*>(aligned), HUGE_CHUNK, MADV_HUGEPAGE);
    return reinterpret_cast<std::uint8_t*>(aligned);
}
#endif

}  // namespace

PageStore::PageStore(PageStore&& other) noexcept
    : block_size_(other.block_size_), chunks_(std::move(other.chunks_)), used_(std::exchange(other.used_, 0)) {
    other.chunks_.clear();
}

PageStore& PageStore::operator=(PageStore&& other) noexcept {
    if (this != &other) {
        release();
        block_size_ = other.block_size_;
        chunks_ = std::move(other.chunks_);
        other.chunks_.clear();
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

PageStore::~PageStore() { release(); }

void PageStore::release() {
    for (const Chunk& chunk : chunks_) {
#ifdef __linux__
        if (chunk.mapped) {
            ::munmap(chunk.base, chunk.size);
            continue;
        }
#endif
        std::free(chunk.base);
    }
    chunks_.clear();
    used_ = 0;
}

std::uint8_t* PageStore::allocate() {
    if (chunks_.empty() || used_ + block_size_ > chunks_.back().size) {
        // Each chunk twice the last, up to HUGE_CHUNK: a small image stays small.
        const std::size_t size =
            std::max(block_size_, chunks_.empty() ? FIRST_CHUNK : std::min(2 * chunks_.back().size, HUGE_CHUNK));
        chunks_.reserve(chunks_.size() + 1);  // first, so that a failure cannot lose a chunk
        Chunk chunk{nullptr, size, false};
#ifdef __linux__
        if (size == HUGE_CHUNK) {
            chunk.base = map_huge_chunk();
            chunk.mapped = chunk.base != nullptr;
        }
#endif
        if (chunk.base == nullptr) chunk.base = static_cast<std::uint8_t*>(std::malloc(size));
        if (chunk.base == nullptr) throw std::bad_alloc();
        chunks_.push_back(chunk);
        used_ = 0;
    }
    std::uint8_t* block = chunks_.back().base + used_;
    used_ += block_size_;
    return block;
}

}  // namespace ostrel
