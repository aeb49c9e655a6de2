/*
 * Writes interleaved stereo floats to a WAV file as 16-bit PCM or 32-bit float. Open creates the
 * file with a header for zero frames, Write appends samples and counts the frames the stream
 * accepted, and Close returns to the start to write the header again from that count. The header
 * has the same length both times, so rewriting it leaves the samples alone. A failed write is
 * remembered and shows in the result of Close.
 */
#include "platform/audio/WavAudioSink.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Log.h"

namespace platform {

namespace {

// Samples go out in memory order; WAV is little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first: 48000 (0xBB80) goes out as 80 BB 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::shared_ptr<WavAudioSink> WavAudioSink::Open(const std::string& path, Format format) {
  // The e flag, a glibc extension, sets close-on-exec so that programs started later do not
  // inherit the file.
  std::FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) {
    base::LogError("WavAudioSink: unable to create " + path + ": " + std::strerror(errno));
    return nullptr;
  }
  auto sink = std::make_shared<WavAudioSink>(file, path, format);
  if (!sink->WriteHeader()) {
    base::LogError("WavAudioSink: unable to write " + path);
    // This releases the stream; the destructor's own Close then finds file_ null and does nothing.
    sink->Close();
    return nullptr;
  }
  return sink;
}

WavAudioSink::WavAudioSink(std::FILE* file, std::string path, Format format)
    : file_(file), path_(std::move(path)), format_(format) {}

WavAudioSink::~WavAudioSink() { Close(); }

// RIFF header, "fmt " chunk, a "fact" chunk for float data (non-PCM formats carry one), then
// the "data" chunk's head. Rewritten in place with the final sizes on Close.
bool WavAudioSink::WriteHeader() {
  const bool isFloat = format_ == Format::Float32;
  const std::uint16_t bytesPerSample = isFloat ? 4 : 2;
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames_) * kChannels * bytesPerSample;
  // Must equal the bytes pushed below: 12 + 24 + 8 = 44 for PCM, 12 + 26 + 12 + 8 = 58 for float.
  const std::uint32_t headerBytes = isFloat ? 58 : 44;
  std::vector<std::uint8_t> h;
  PutTag(h, "RIFF");
  // The RIFF size leaves out its own tag and size field: one second of PCM16 is 192000 data bytes,
  // giving 192036.
  Put32(h, static_cast<std::uint32_t>(headerBytes - 8 + dataBytes));
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, isFloat ? 18 : 16);
  Put16(h, isFloat ? 3 : 1);  // WAVE_FORMAT_IEEE_FLOAT or WAVE_FORMAT_PCM
  Put16(h, kChannels);
  Put32(h, kRate);
  Put32(h, kRate * kChannels * bytesPerSample);
  Put16(h, static_cast<std::uint16_t>(kChannels * bytesPerSample));
  Put16(h, static_cast<std::uint16_t>(bytesPerSample * 8));
  if (isFloat) {
    Put16(h, 0);  // no extension bytes
    PutTag(h, "fact");
    Put32(h, 4);
    Put32(h, static_cast<std::uint32_t>(frames_));
  }
  PutTag(h, "data");
  Put32(h, static_cast<std::uint32_t>(dataBytes));
  // On the first call this also leaves the position right behind the header, where Write
  // continues.
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(h.data(), 1, h.size(), file_) == h.size();
}

void WavAudioSink::Write(std::span<const float> samples) {
  if (!file_ || full_ || samples.empty()) return;
  const std::size_t bytesPerSample = format_ == Format::Float32 ? 4 : 2;
  // The RIFF size field is 32 bits: stop before the header's sizes would wrap.
  constexpr std::uint64_t kMaxData = 0xFFFFFFFFull - 64;
  const std::uint64_t have = static_cast<std::uint64_t>(frames_) * kChannels * bytesPerSample;
  std::size_t frames = samples.size() / kChannels;
  // The cap below keeps have at or under kMaxData, so this unsigned subtraction cannot wrap. A
  // float file holds 536870903 frames, about 3.1 hours.
  const std::uint64_t room = (kMaxData - have) / (kChannels * bytesPerSample);
  if (frames > room) {
    frames = static_cast<std::size_t>(room);
    // The frames that still fit are written; later calls return at the top, so the error is logged
    // once.
    full_ = true;
    base::LogError("WavAudioSink: " + path_ + " reached the WAV size limit; the rest is dropped");
  }
  const std::size_t count = frames * kChannels;
  std::size_t written = 0;
  if (format_ == Format::Float32) {
    std::vector<float> block(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
    for (float& s : block) {
      if (!std::isfinite(s)) s = 0.0f;
    }
    written = std::fwrite(block.data(), sizeof(float), count, file_);
  } else {
    std::vector<std::int16_t> block(count);
    for (std::size_t i = 0; i < count; ++i) block[i] = ToPcm16(samples[i]);
    written = std::fwrite(block.data(), sizeof(std::int16_t), count, file_);
  }
  if (written != count) {
    if (!failed_) base::LogError("WavAudioSink: writing " + path_ + " failed");
    failed_ = true;
  }
  frames_ += static_cast<std::int64_t>(written / kChannels);
}

bool WavAudioSink::Close() {
  if (!file_) return !failed_;
  if (!WriteHeader()) failed_ = true;
  // fclose flushes what is still buffered, so a full disk may show up only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) base::LogError("WavAudioSink: " + path_ + " is incomplete");
  return !failed_;
}

}  // namespace platform
