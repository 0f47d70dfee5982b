/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * keep two interlocked counters: blocks alive now, and allocations made so far. The array, sized
 * and nothrow forms below share the same two helpers, so they count alike, while a direct call of
 * malloc is not counted. A test reads a counter before and after a step and compares the two.
 */
#include "allocation_counter.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

volatile LONG g_live = 0;
volatile LONG g_calls = 0;

void* CountedAllocate(std::size_t size) {
    // malloc(0) may return null, which would read as out of memory, so an empty request takes one
    // byte.
    void* block = std::malloc(size ? size : 1);
    if (block) {
        InterlockedIncrement(&g_live);
        InterlockedIncrement(&g_calls);
    }
    return block;
}

void CountedFree(void* block) {
    // Deleting null is legal and was not counted as an allocation, so it must not lower the live
    // count.
    if (!block) return;
    InterlockedDecrement(&g_live);
    std::free(block);
}

}  // namespace

long LiveAllocations() { return g_live; }
long AllocationCalls() { return g_calls; }

void* operator new(std::size_t size) {
    void* block = CountedAllocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) {
    void* block = CountedAllocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
