#pragma once
// An output that writes the mix to a WAV file: 48 kHz stereo, 16-bit PCM or 32-bit float.
// The header's sizes are written when the sink is closed (Close or destruction); a file that
// would pass the format's 4 GiB limit stops growing there, with one error line.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace platform {

class WavAudioSink final : public AudioOutput {
 public:
  enum class Format { Pcm16, Float32 };

  // Creates (or truncates) the file; null, with a log line, when it cannot be opened.
  static std::shared_ptr<WavAudioSink> Open(const std::string& path, Format format);
  ~WavAudioSink() override;

  void Write(std::span<const float> samples) override;
  // Writes the final header and closes the file; later writes are ignored. False when a
  // write failed at any point (the file is then incomplete).
  bool Close();

  std::int64_t framesWritten() const { return frames_; }

  WavAudioSink(std::FILE* file, std::string path, Format format);

 private:
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  std::string path_;
  Format format_;
  std::int64_t frames_ = 0;
  bool failed_ = false;
  bool full_ = false;
};

}  // namespace platform
