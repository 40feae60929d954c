#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel {

// The byte blocks of a firmware image's pages, carved from chunks that grow to 2 MiB. Chunks of
// that size ask the system for huge pages where it offers them (Linux), so that holding a large
// image costs a few hundred page faults instead of thousands. Blocks live as long as the store;
// moving it keeps them where they are.
class PageStore {
public:
    explicit PageStore(std::size_t block_size) : block_size_(block_size) {}
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;
    PageStore(PageStore&& other) noexcept;
    PageStore& operator=(PageStore&& other) noexcept;
    ~PageStore();

    // A block of block_size bytes, its content undefined. Throws std::bad_alloc.
    std::uint8_t* allocate();

private:
    struct Chunk {
        std::uint8_t* base;
        std::size_t size;
        bool mapped;  // from the system's page mapping rather than the heap
    };
    void release();

    std::size_t block_size_;
    std::vector<Chunk> chunks_;
    std::size_t used_ = 0;  // bytes handed out of the last chunk
};

}  // namespace ostrel
