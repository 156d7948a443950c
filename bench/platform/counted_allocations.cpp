/*
 * Replaces the global allocation functions so that each operator new raises one shared counter
 * before it takes memory. CountedAllocations subtracts two readings of it. Deleting never lowers
 * the counter, so a difference tells calls made, not memory still held.
 */
#include "platform/counted_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment = 0) {
    // Relaxed order is enough: no increment may be lost, but no other data depends on the count.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure below.
    const std::size_t bytes = size ? size : 1;
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 give 163 / 64 * 64 =
    // 128.
    void* memory = alignment > alignof(std::max_align_t)
                       ? std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment)
                       : std::malloc(bytes);
    if (!memory) throw std::bad_alloc();
    return memory;
}

}  // namespace

int64_t platform::AllocationsSoFar() { return allocations.load(std::memory_order_relaxed); }

// Every form of operator new in this program passes through here, and every form of delete matches it.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, std::size_t(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Allocate(size, std::size_t(alignment)); }
// free takes memory from malloc and aligned_alloc alike, so no delete needs the size or alignment.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
