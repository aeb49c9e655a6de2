/*
 * Holds the one factory in a function-local static; while it is empty, Create falls back to the
 * built-in output.
 */
#include "platform/video/VideoAudioOutput.h"

#include <utility>

#include "platform/video/VideoSoundOutput.h"

namespace platform {

namespace {
// Built on first use, whatever order other statics initialise in.
VideoAudioOutput::Factory& CurrentFactory() {
  static VideoAudioOutput::Factory factory;
  return factory;
}
}  // namespace

void VideoAudioOutput::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

std::unique_ptr<VideoAudioOutput> VideoAudioOutput::Create() {
  return CurrentFactory() ? CurrentFactory()() : std::make_unique<VideoSoundOutput>();
}

void VideoAudioOutput::ResetFactory() { CurrentFactory() = {}; }

}  // namespace platform
