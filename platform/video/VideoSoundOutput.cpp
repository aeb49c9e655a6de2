#include "platform/video/VideoSoundOutput.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {
constexpr std::int64_t kChannels = VideoAudioOutput::kChannels;
// The clip has no end of its own: as long as a voice can count.
constexpr std::int64_t kEndless = (std::int64_t{1} << 31) - 1;
}  // namespace

// --- the feed ----------------------------------------------------------------------------------

void VideoSoundFeed::Push(std::span<const float> samples) {
  std::lock_guard lock(mutex_);
  // Compact once the read part is the larger one, so that the buffer does not creep.
  if (head_ > 0 && head_ >= samples_.size() / 2) {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  samples_.insert(samples_.end(), samples.begin(), samples.end() - samples.size() % kChannels);
  const auto held = static_cast<std::int64_t>(samples_.size() - head_) / kChannels;
  if (held > kMaxFrames) Drop(held - kMaxFrames);
}

void VideoSoundFeed::Clear() {
  std::lock_guard lock(mutex_);
  samples_.clear();
  head_ = 0;
}

void VideoSoundFeed::Drop(std::int64_t frames) {
  const auto held = static_cast<std::int64_t>(samples_.size() - head_) / kChannels;
  head_ += static_cast<std::size_t>(std::min(frames, held) * kChannels);
}

std::int64_t VideoSoundFeed::ReadFrames(float* out, std::int64_t frames) {
  std::lock_guard lock(mutex_);
  const auto held = static_cast<std::int64_t>(samples_.size() - head_) / kChannels;
  const std::int64_t n = std::clamp<std::int64_t>(frames, 0, held);
  std::memcpy(out, samples_.data() + head_, static_cast<std::size_t>(n * kChannels) * sizeof(float));
  head_ += static_cast<std::size_t>(n * kChannels);
  position_ += n;
  return n;
}

bool VideoSoundFeed::SeekFrame(std::int64_t frame) {
  std::lock_guard lock(mutex_);
  // Forward: the frames played as silence are dropped. Backward (the source started again):
  // a live feed has no past, so it goes on from where it is.
  if (frame > position_) Drop(frame - position_);
  position_ = frame;
  return true;
}

std::int64_t VideoSoundFeed::BufferedFrames() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int64_t>(samples_.size() - head_) / kChannels;
}

// --- the output --------------------------------------------------------------------------------

VideoSoundOutput::VideoSoundOutput() : feed_(std::make_shared<VideoSoundFeed>()) {
  clip_ = AudioClip::FromFrameSource("VideoSound", kChannels, kRate, kEndless, feed_);
  GameObject* object = GameObject::Create("VideoSound").Get();
  object_ = object;
  source_ = object->AddComponent<AudioSource>();
  if (AudioSource* s = source_.Get()) {
    s->SetClip(clip_);
    s->SetEnabled(false);
  }
}

VideoSoundOutput::~VideoSoundOutput() {
  if (GameObject* o = object_.Get()) Destroy(o);
  clip_->Destroy();
}

AudioSource* VideoSoundOutput::source() const { return source_.Get(); }

void VideoSoundOutput::SetPlaying(bool playing) {
  AudioSource* s = source_.Get();
  if (!s) return;
  // Disabled, the source is silent and keeps its place; enabled again, it goes on.
  s->SetEnabled(playing);
  if (playing && !s->isPlaying()) s->Play();
}

void VideoSoundOutput::SetVolume(float volume) {
  if (AudioSource* s = source_.Get()) s->SetVolume(volume);
}

}  // namespace platform
