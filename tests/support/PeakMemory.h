#pragma once
// The peak resident memory of this process over a stretch of a test, for tests that bound
// what a reader of hostile data may take. Linux: the high-water mark is reset through
// /proc/self/clear_refs and read back from /proc/self/status.
#include <malloc.h>

#include <fstream>
#include <string>

namespace Corvanta::Tests {

class PeakMemory {
 public:
  // Starts a measurement at the present resident size, after the allocator has given back what
  // it keeps free (otherwise memory freed earlier could be reused unseen).
  PeakMemory() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark := resident size now
    start_ = Field("VmHWM:");
  }
  // How far (in MB) the resident size rose above its level at the start, at its highest.
  double RiseMb() const {
    const long peak = Field("VmHWM:");
    return peak > start_ ? static_cast<double>(peak - start_) / 1024.0 : 0.0;
  }

 private:
  static long Field(const std::string& name) {  // in kB
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
      if (key == name) {
        status >> value;
        return value;
      }
      std::getline(status, key);
    }
    return 0;
  }
  long start_ = 0;
};

// Whether this build runs under AddressSanitizer, whose redzones and quarantine make every
// allocation take more memory than it would otherwise.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace Corvanta::Tests
