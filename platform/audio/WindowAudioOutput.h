#pragma once
// The window back end's sound: the mix of each frame is queued to SDL's default playback
// device, clamped to [-1, 1] (NaN as 0). At most a quarter of a second waits in the queue; what
// would go beyond is dropped, so a slow frame never makes the sound lag behind the picture.
// Built with the window back end (SDL2).
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace platform {

// Null, with the reason in `error`, without SDL2 in the build or a sound device.
std::shared_ptr<AudioOutput> OpenWindowAudioOutput(std::string* error = nullptr);

}  // namespace platform
