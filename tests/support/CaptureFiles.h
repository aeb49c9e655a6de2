#pragma once
// Reads what story-trace writes: the WAV file of a run's mix and its PNG pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/ImageDecode.h"
#include "platform/media/Texture.h"
#include "support/ToolRun.h"

namespace capturetest {

namespace fs = std::filesystem;
using tooltest::ReadFile;

// The WAV file's format fields and its samples (16-bit, interleaved).
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
  std::int64_t frames() const { return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
  // RMS of the left channel over [from, to) seconds, full scale 1.
  double Rms(double from, double to) const {
    const auto a = static_cast<std::int64_t>(from * rate), b = std::min(frames(), static_cast<std::int64_t>(to * rate));
    double sum = 0;
    for (std::int64_t i = a; i < b; ++i) {
      const double v = samples[static_cast<std::size_t>(i * channels)] / 32767.0;
      sum += v * v;
    }
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
  }
};

inline Wav ReadWav(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  Wav w;
  auto u16 = [&](std::size_t at) { return static_cast<int>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8); };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16; };
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
  w.channels = u16(22);
  w.rate = static_cast<int>(u32(24));
  w.bits = u16(34);
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = u32(at + 4);
    if (bytes.compare(at, 4, "data") == 0) {
      const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
      w.samples.resize(n);
      std::memcpy(w.samples.data(), bytes.data() + at + 8, n * 2);
      break;
    }
    at += 8 + size;
  }
  return w;
}

// A PNG file decoded; a file that does not decode fails the test.
inline std::unique_ptr<platform::Texture> ReadPicture(const fs::path& path) {
  auto t = std::make_unique<platform::Texture>(0, 0);
  const std::string bytes = ReadFile(path);
  std::string error;
  EXPECT_TRUE(platform::DecodePng(*t, base::ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error))
      << path << ": " << error;
  return t;
}

}  // namespace capturetest
