/*
 * Queues blocks of interleaved stereo floats to SDL's default playback device.
 * OpenWindowAudioOutput starts the audio subsystem, opens a device and hands it to an output
 * object, whose destructor closes the device before it releases the subsystem. A build without SDL
 * gets only a version that reports the reason and returns null.
 */
#include "platform/audio/WindowAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioEngine.h"

#if CORVANTA_WINDOW
#include <SDL.h>
#endif

namespace platform {

#if CORVANTA_WINDOW

namespace {

class SdlAudioOutput final : public AudioOutput {
 public:
  explicit SdlAudioOutput(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlAudioOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL shuts down fully only when no other subsystem, such as video, is still in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  void Write(std::span<const float> samples) override {
    // In bytes, the unit SDL reports: at 48 kHz, 12000 frames or 96000 bytes.
    constexpr Uint32 kMostQueued = AudioEngine::kSampleRate / 4 * 2 * sizeof(float);
    const Uint32 queued = SDL_GetQueuedAudioSize(device_);
    if (queued >= kMostQueued) return;
    // Rounds down to whole frames so left and right never swap: 20 free bytes hold 5 floats, and 4
    // are taken.
    const std::size_t room = (kMostQueued - queued) / sizeof(float) / 2 * 2;
    block_.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(room, samples.size())));
    for (float& s : block_) s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    SDL_QueueAudio(device_, block_.data(), static_cast<Uint32>(block_.size() * sizeof(float)));
  }

 private:
  SDL_AudioDeviceID device_;
  std::vector<float> block_;
};

}  // namespace

std::shared_ptr<AudioOutput> OpenWindowAudioOutput(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no sound device (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = AudioEngine::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // Allowing no changes makes SDL convert to the hardware's format, so Write can keep queuing this
  // one.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    if (error) *error = std::string("cannot open the sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; without this call the queue would never drain.
  SDL_PauseAudioDevice(device, 0);
  return std::make_shared<SdlAudioOutput>(device);
}

#else

std::shared_ptr<AudioOutput> OpenWindowAudioOutput(std::string* error) {
  if (error) *error = "this build has no window back end (it needs SDL2)";
  return nullptr;
}

#endif

}  // namespace platform
