#pragma once
// The default VideoAudioOutput: a video's sound played by the audio engine, through an
// AudioSource on an object "VideoSound" whose clip reads what the decoding thread pushed.
// Straight to the output, outside the mixer's groups: the video has its own volume.
//
// A frame that needs more sound than has been decoded yet plays silence for the missing part,
// and the feed then drops as many frames, so the sound stays with the pictures.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/core/Object.h"
#include "platform/media/AudioClip.h"
#include "platform/video/VideoAudioOutput.h"

namespace platform {

class AudioSource;
class GameObject;

// What the decoding thread pushed and the mixer has not read yet, under one lock.
class VideoSoundFeed final : public AudioFrameSource {
 public:
  // Most frames held (ten seconds); older ones are dropped first.
  static constexpr std::int64_t kMaxFrames = 10 * VideoAudioOutput::kRate;

  void Push(std::span<const float> samples);
  void Clear();
  std::int64_t ReadFrames(float* out, std::int64_t frames) override;
  bool SeekFrame(std::int64_t frame) override;
  std::int64_t BufferedFrames() const;

 private:
  void Drop(std::int64_t frames);  // under the lock

  mutable std::mutex mutex_;
  std::vector<float> samples_;
  std::size_t head_ = 0;  // first unread sample
  std::int64_t position_ = 0;
};

class VideoSoundOutput final : public VideoAudioOutput {
 public:
  VideoSoundOutput();
  ~VideoSoundOutput() override;

  void Push(std::span<const float> samples) override { feed_->Push(samples); }
  void Clear() override { feed_->Clear(); }
  void SetPlaying(bool playing) override;
  void SetVolume(float volume) override;

  AudioSource* source() const;
  const std::shared_ptr<VideoSoundFeed>& feed() const { return feed_; }

 private:
  std::shared_ptr<VideoSoundFeed> feed_;
  std::shared_ptr<AudioClip> clip_;
  Handle<GameObject> object_;
  Handle<AudioSource> source_;
};

}  // namespace platform
