/*
 * Plays blocks of interleaved stereo floats on ALSA's default playback device.
 * OpenDeviceAudioOutput opens and configures the PCM handle, then hands it to an output object
 * whose destructor closes it; if configuring fails, the opener closes it itself. Without the
 * device back end compiled in, opening only reports a reason and returns null.
 */
#include "platform/audio/DeviceAudioOutput.h"

#if CORVANTA_AUDIO_DEVICE
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <vector>
#endif

namespace platform {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

#if CORVANTA_AUDIO_DEVICE
class AlsaAudioOutput final : public AudioOutput {
 public:
  explicit AlsaAudioOutput(snd_pcm_t* pcm) : pcm_(pcm) {}
  ~AlsaAudioOutput() override { snd_pcm_close(pcm_); }

  void Write(std::span<const float> samples) override {
    // What leaves the mix is clamped to [-1, 1] and stripped of non-finite values first.
    block_.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const float v = samples[i];
      // NaN needs its own test: std::clamp works by comparisons, which NaN fails, so it would pass
      // through. Infinities become -1 or 1.
      block_[i] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    }
    const float* at = block_.data();
    auto frames = static_cast<snd_pcm_uframes_t>(samples.size() / 2);
    // The second attempt serves a recovered error or a short write; the limit keeps a failing
    // device from holding up the caller.
    for (int attempt = 0; frames > 0 && attempt < 2; ++attempt) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, at, frames);
      if (n == -EAGAIN) return;  // the device is full: drop the rest of this block
      if (n < 0) {
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return;
        continue;
      }
      // n counts stereo frames while at steps over single floats: 480 accepted frames move it by
      // 960.
      at += 2 * n;
      frames -= static_cast<snd_pcm_uframes_t>(n);
    }
  }

 private:
  snd_pcm_t* pcm_;
  std::vector<float> block_;
};
#endif

}  // namespace

bool DeviceAudioOutputBuilt() { return CORVANTA_AUDIO_DEVICE != 0; }

std::shared_ptr<AudioOutput> OpenDeviceAudioOutput(std::string* error) {
#if CORVANTA_AUDIO_DEVICE
  snd_pcm_t* pcm = nullptr;
  // Non-blocking mode is what makes snd_pcm_writei return -EAGAIN in Write instead of waiting for
  // room.
  int rc = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (rc < 0) {
    SetError(error, std::string("unable to open the sound device: ") + snd_strerror(rc));
    return nullptr;
  }
  // 100 ms of device buffer covers a frame step of up to that length.
  rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, 48000, 1,
                          100000);
  if (rc < 0) {
    snd_pcm_close(pcm);
    SetError(error,
             std::string("the sound device refuses 48 kHz stereo float: ") + snd_strerror(rc));
    return nullptr;
  }
  return std::make_shared<AlsaAudioOutput>(pcm);
#else
  SetError(error, "this build has no sound device back end");
  return nullptr;
#endif
}

}  // namespace platform
