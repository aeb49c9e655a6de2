#pragma once
// The sound-device output: the mix of each frame goes to the system's default playback device
// (ALSA), clamped to [-1, 1] (NaN as 0) and written without blocking the frame; what the device
// cannot take at once is dropped.
// Built only with -DAUDIO_DEVICE=ON; tests never need it.
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace platform {

// True when this build has the device back end.
bool DeviceAudioOutputBuilt();
// Opens the default device for 48 kHz stereo float; null, with the reason in `error`, when the
// build has no device back end or the device cannot be opened.
std::shared_ptr<AudioOutput> OpenDeviceAudioOutput(std::string* error = nullptr);

}  // namespace platform
