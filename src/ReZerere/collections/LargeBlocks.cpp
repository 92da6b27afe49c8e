#include "ReZerere/collections/LargeBlocks.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace vellumark {

namespace {

constexpr std::size_t hugePageSize = std::size_t(2) << 20;
constexpr std::size_t largeBlockThreshold = std::size_t(1) << 20;

std::size_t roundedToHugePages(std::size_t bytes)
{
    return (bytes + hugePageSize - 1) & ~(hugePageSize - 1);
}

} // namespace

void* allocateLargeBlock(std::size_t bytes, std::size_t alignment)
{
    if (bytes < largeBlockThreshold)
        return ::operator new(bytes, std::align_val_t(alignment));
    const std::size_t rounded = roundedToHugePages(bytes);
    void* block = nullptr;
    if (posix_memalign(&block, hugePageSize, rounded) != 0)
        throw std::bad_alloc();
    // Advice only: where huge pages are not granted, the block stays as it is.
    madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void freeLargeBlock(void* block, std::size_t bytes, std::size_t alignment) noexcept
{
    if (!block)
        return;
    if (bytes < largeBlockThreshold)
        ::operator delete(block, std::align_val_t(alignment));
    else
        std::free(block);
}

} // namespace vellumark
