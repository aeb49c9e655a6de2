#pragma once
// Helpers shared by the fuzz targets: a check that ends the run, a silent log, and a watch on
// the heap that catches one allocation far larger than the input could justify (sanitizer
// builds only; elsewhere the watch is off and reports no peak).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVANTA_FUZZ_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTA_FUZZ_HEAP_HOOKS 1
#endif
#endif

#ifdef CORVANTA_FUZZ_HEAP_HOOKS
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the runtime's allocator hooks without their header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif
#endif

namespace fuzzsupport {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

inline void Quiet() {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
}

// Live heap bytes while a watch is on, and their peak; a single allocation above the cap traps.
class HeapWatch {
 public:
  explicit HeapWatch(std::size_t capBytes) {
    Install();
    Cap() = capBytes;
    Live() = 0;
    Peak() = 0;
    On() = true;
  }
  ~HeapWatch() { On() = false; }
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;
  // The highest number of bytes allocated inside the watch and not yet freed; 0 without hooks.
  static std::size_t PeakBytes() { return Peak(); }

 private:
  static std::atomic<bool>& On() {
    static std::atomic<bool> on{false};
    return on;
  }
  static std::size_t& Cap() {
    static std::size_t cap = 0;
    return cap;
  }
  static std::atomic<std::int64_t>& Live() {
    static std::atomic<std::int64_t> live{0};
    return live;
  }
  static std::atomic<std::int64_t>& Peak() {
    static std::atomic<std::int64_t> peak{0};
    return peak;
  }
  static void Install() {
#ifdef CORVANTA_FUZZ_HEAP_HOOKS
    static const bool installed = [] {
      __sanitizer_install_malloc_and_free_hooks(
          [](const volatile void*, std::size_t size) {
            if (!On()) return;
            if (size > Cap()) __builtin_trap();  // one allocation beyond what the input justifies
            const std::int64_t now = Live() += static_cast<std::int64_t>(size);
            if (now > Peak()) Peak() = now;
          },
          [](const volatile void* p) {
            if (!On() || !p) return;
            Live() -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
          });
      return true;
    }();
    (void)installed;
#endif
  }
};

}  // namespace fuzzsupport
