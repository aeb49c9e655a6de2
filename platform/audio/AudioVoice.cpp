#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cstring>

#include "platform/media/AudioClip.h"

namespace platform {

namespace {

// Positions count 1/48000ths of a clip frame: output frame k of a voice started at frame 0 lies
// exactly at k × rate / 48000, so resampling never drifts and lengths come out exact. A clip may
// hold at most 2^31 - 1 frames (12 hours at 48 kHz) and play at most 16 times the output rate.
constexpr std::int64_t kUnit = AudioVoice::kOutputRate;
constexpr std::int64_t kMaxFrames = (std::int64_t{1} << 31) - 1;
constexpr int kMaxRate = 16 * AudioVoice::kOutputRate;
constexpr float kInvUnit = 1.0f / static_cast<float>(kUnit);

// The bulk of the work: every frame and its successor lie in `src`; the first output frame is
// at src frame 0 plus rem / kUnit; each output frame moves `rate` units on.
void MixMono(const float* src, std::int64_t rem, std::int64_t rate, float* out, std::int64_t frames,
             float gain) {
  const std::int64_t stepFrames = rate / kUnit;
  const std::int64_t stepRem = rate % kUnit;
  if (rem == 0 && stepRem == 0) {
    // On the clip's frames exactly (a 48 kHz clip from a whole frame): nothing to interpolate.
    for (std::int64_t k = 0; k < frames; ++k) {
      const float s = src[k * stepFrames] * gain;
      out[2 * k] += s;
      out[2 * k + 1] += s;
    }
    return;
  }
  std::int64_t i = 0;
  for (std::int64_t k = 0; k < frames; ++k) {
    const float a = src[i];
    const float s = a + (src[i + 1] - a) * (static_cast<float>(rem) * kInvUnit);
    out[0] += s * gain;
    out[1] += s * gain;
    out += 2;
    i += stepFrames;
    rem += stepRem;
    if (rem >= kUnit) {
      rem -= kUnit;
      ++i;
    }
  }
}

void MixStereo(const float* src, int stride, std::int64_t rem, std::int64_t rate, float* out,
               std::int64_t frames, float gain) {
  const std::int64_t stepFrames = rate / kUnit;
  const std::int64_t stepRem = rate % kUnit;
  if (rem == 0 && stepRem == 0) {
    const std::int64_t step = stepFrames * stride;
    for (std::int64_t k = 0; k < frames; ++k) {
      out[2 * k] += src[k * step] * gain;
      out[2 * k + 1] += src[k * step + 1] * gain;
    }
    return;
  }
  const float* a = src;
  for (std::int64_t k = 0; k < frames; ++k) {
    const float f = static_cast<float>(rem) * kInvUnit;
    const float l = a[0] + (a[stride] - a[0]) * f;
    const float r = a[1] + (a[stride + 1] - a[1]) * f;
    out[0] += l * gain;
    out[1] += r * gain;
    out += 2;
    a += stepFrames * stride;
    rem += stepRem;
    if (rem >= kUnit) {
      rem -= kUnit;
      a += stride;
    }
  }
}

}  // namespace

std::int64_t AudioVoice::frame() const { return pos_ / kUnit; }

void AudioVoice::SetFrame(std::int64_t frame) {
  pos_ = std::clamp<std::int64_t>(frame, 0, kMaxFrames) * kUnit;
}

const float* AudioVoice::Window(AudioClip& clip, std::int64_t first, std::int64_t count) {
  if (!clip.IsStreamed()) return nullptr;
  const auto channels = static_cast<std::size_t>(clip.Channels());
  if (first < windowStart_ || first > windowStart_ + windowFrames_) {
    windowStart_ = first;
    windowFrames_ = 0;
  } else if (first > windowStart_) {
    // Keep what this block still needs (the frame before a block is often needed again).
    const std::int64_t drop = first - windowStart_;
    windowFrames_ -= drop;
    std::memmove(window_.data(), window_.data() + static_cast<std::size_t>(drop) * channels,
                 static_cast<std::size_t>(windowFrames_) * channels * sizeof(float));
    windowStart_ = first;
  }
  if (count > windowFrames_) {
    const std::size_t size = static_cast<std::size_t>(count) * channels;
    if (window_.size() < size) window_.resize(size);
    const std::int64_t at = windowStart_ + windowFrames_;
    std::int64_t got = 0;
    if (clip.Position() == at || clip.SeekFrame(at)) {
      got = clip.ReadFrames(window_.data() + static_cast<std::size_t>(windowFrames_) * channels,
                            count - windowFrames_);
    }
    // A stream that ends before its stated length plays silence to that length.
    std::fill(window_.begin() + static_cast<std::ptrdiff_t>((windowFrames_ + got) * channels),
              window_.begin() + static_cast<std::ptrdiff_t>(size), 0.0f);
    windowFrames_ = count;
  }
  return window_.data();
}

bool AudioVoice::Skip(std::int64_t samples, std::int64_t frames, std::int64_t rate, bool loop) {
  const std::int64_t end = samples * kUnit;
  pos_ += frames * rate;
  if (pos_ < end) return true;
  if (!loop) {
    pos_ = 0;
    return false;
  }
  pos_ %= end;
  return true;
}

bool AudioVoice::Mix(AudioClip& clip, float* mix, std::int64_t frames, float gain, bool loop) {
  const std::int64_t samples = std::min(clip.Samples(), kMaxFrames);
  const int channels = clip.Channels();
  const std::int64_t rate = clip.Frequency();
  if (samples <= 0 || channels <= 0 || rate <= 0 || rate > kMaxRate) {
    pos_ = 0;
    return false;
  }
  if (gain == 0.0f) return Skip(samples, frames, rate, loop);

  const std::int64_t end = samples * kUnit;
  const std::int64_t last = (samples - 1) * kUnit;  // the position of the last frame
  const float* data = clip.Data().data();
  auto frameAt = [&](std::int64_t i, std::int64_t count) {
    const float* w = Window(clip, i, count);
    return w ? w : data + static_cast<std::size_t>(i) * static_cast<std::size_t>(channels);
  };
  std::int64_t o = 0;
  while (o < frames) {
    if (pos_ >= end) {
      if (!loop) break;
      pos_ %= end;
      continue;
    }
    if (pos_ < last) {
      // The output frames whose clip frame and its successor both lie inside the clip.
      const std::int64_t m = std::min((last - pos_ + rate - 1) / rate, frames - o);
      const std::int64_t first = pos_ / kUnit;
      const std::int64_t lastNeeded = (pos_ + (m - 1) * rate) / kUnit + 1;
      const float* src = frameAt(first, lastNeeded - first + 1);
      const std::int64_t rem = pos_ - first * kUnit;
      if (channels == 1) {
        MixMono(src, rem, rate, mix + 2 * o, m, gain);
      } else {
        MixStereo(src, channels, rem, rate, mix + 2 * o, m, gain);
      }
      pos_ += m * rate;
      o += m;
      continue;
    }
    // The last frame: its successor is the first frame when looping, silence otherwise.
    const float* a = frameAt(samples - 1, 1);
    const float a0 = a[0];
    const float a1 = channels > 1 ? a[1] : a0;
    float b0 = 0.0f;
    float b1 = 0.0f;
    if (loop) {
      const float* b = frameAt(0, 1);
      b0 = b[0];
      b1 = channels > 1 ? b[1] : b0;
    }
    const float f = static_cast<float>(pos_ - last) * kInvUnit;
    mix[2 * o] += (a0 + (b0 - a0) * f) * gain;
    mix[2 * o + 1] += (a1 + (b1 - a1) * f) * gain;
    pos_ += rate;
    ++o;
  }
  if (pos_ >= end && !loop) {
    pos_ = 0;
    return false;
  }
  return true;
}

}  // namespace platform
