#pragma once

#include <cstddef>

namespace vellumark {

// Storage for arrays that may grow to megabytes (the selection of every event
// of a large document). Blocks of a megabyte and more are aligned to huge
// pages and ask the system for them: faulting in fresh memory 4 KiB at a
// time costs more than filling it.
void* allocateLargeBlock(std::size_t bytes, std::size_t alignment);
// The size must be the one the block was allocated with.
void freeLargeBlock(void* block, std::size_t bytes, std::size_t alignment) noexcept;

template <class T> struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept { }

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(allocateLargeBlock(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        freeLargeBlock(block, count * sizeof(T), alignof(T));
    }

    template <class U> bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

} // namespace vellumark
