#pragma once
// An audio clip: a name, its channel count, sample rate and length, and either the fully
// decoded PCM (32-bit float, interleaved) or, for a streamed clip, a decoder that reads an
// open stream while the clip plays. Decoding is libsndfile's (WAV, AIFF, Ogg Vorbis, MP3).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioClipStream.h"

namespace platform {

enum class AudioType { Unknown, OggVorbis, Wav, Aiff, Mpeg };

// Frames that another part of the program produces while the clip plays (a video's sound):
// read in order, interleaved floats. A seek says which frame the reader wants next; a source
// may drop frames to get there, or simply go on from where it is.
class AudioFrameSource {
 public:
  virtual ~AudioFrameSource() = default;
  virtual std::int64_t ReadFrames(float* out, std::int64_t frames) = 0;
  virtual bool SeekFrame(std::int64_t frame) = 0;
};

const char* AudioTypeName(AudioType type);

class AudioClip {
 public:
  // Most samples (all channels together) a fully decoded clip may hold: 512 MiB of floats.
  static constexpr std::int64_t kMaxDecodedSamples = std::int64_t{1} << 27;

  // Decodes `stream` as `type` (Unknown lets the decoder guess). A streamed clip keeps the
  // stream and its decoder until Destroy; a full clip reads everything now and leaves the
  // stream alone (the caller closes it). Null, with the reason in `error`, on failure.
  static std::shared_ptr<AudioClip> Create(std::shared_ptr<AudioClipStream> stream,
                                           AudioType type, std::string name, bool streamed,
                                           std::string* error = nullptr);
  // A clip over PCM the caller already has (interleaved floats).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                std::vector<float> samples);
  // A streamed clip of `samples` frames read from `source` as it plays. Null for a channel
  // count or rate below 1 or without a source.
  static std::shared_ptr<AudioClip> FromFrameSource(std::string name, int channels, int frequency,
                                                    std::int64_t samples,
                                                    std::shared_ptr<AudioFrameSource> source);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Sample frames per channel.
  std::int64_t Samples() const { return samples_; }
  // Seconds: samples / frequency.
  float Length() const;
  bool IsStreamed() const { return streamed_; }
  AudioType Type() const { return type_; }

  // Full clips: every frame, interleaved. Empty for streamed or destroyed clips.
  const std::vector<float>& Data() const { return data_; }

  // Streamed clips: reads up to `frames` frames (interleaved) at the current position;
  // full clips copy from Data(). Returns the frames read; 0 at the end or once destroyed.
  std::int64_t ReadFrames(float* out, std::int64_t frames);
  bool SeekFrame(std::int64_t frame);
  // The frame ReadFrames reads next (the decoder's position for a streamed clip). Players that
  // share a streamed clip seek it to their own position when it differs.
  std::int64_t Position() const { return position_; }

  // Frees the samples, closes the decoder and lets go of the stream (which closes a file
  // stream nobody else holds).
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  struct Decoder;

 private:
  AudioClip() = default;

  int channels_ = 0;
  int frequency_ = 0;
  std::int64_t samples_ = 0;
  bool streamed_ = false;
  bool destroyed_ = false;
  AudioType type_ = AudioType::Unknown;
  std::vector<float> data_;
  std::int64_t position_ = 0;
  std::unique_ptr<Decoder> decoder_;
  std::shared_ptr<AudioFrameSource> frameSource_;
};

}  // namespace platform
