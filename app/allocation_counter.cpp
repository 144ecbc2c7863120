/*
 * Replaces the global operator new and delete with malloc-based versions that count allocations
 * when TESSALY_COUNT_ALLOCATIONS is defined; otherwise only the query is built, and it returns -1.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef TESSALY_COUNT_ALLOCATIONS

namespace {
std::atomic<int64_t> allocations{0};

void* allocate(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int64_t allocation_count()
{
    return allocations.load(std::memory_order_relaxed);
}

#else

int64_t allocation_count()
{
    return -1;
}

#endif
