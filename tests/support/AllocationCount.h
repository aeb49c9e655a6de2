#pragma once
// Counts the allocations of a test binary while a test asks for it (gCounting): include it in
// one source file of the binary only, as it replaces the global operator new and delete. The
// replacements pair malloc with free, which the compiler cannot see through. The address
// sanitizer keeps its own allocator, so there the count is not taken
// (CORVANTA_COUNT_ALLOCATIONS is 0 and tests skip or ignore the count).
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define CORVANTA_COUNT_ALLOCATIONS 0
#else
#define CORVANTA_COUNT_ALLOCATIONS 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
