/*
 * Converts float samples to PCM with a symmetric range: -1 gives -32767, not -32768.
 */
#include "platform/audio/AudioOutput.h"

#include <cmath>

namespace platform {

std::int16_t ToPcm16(float sample) {
  // Written as a negation so that NaN enters this branch too.
  if (!(sample >= -1.0f)) sample = std::isnan(sample) ? 0.0f : -1.0f;
  if (sample > 1.0f) sample = 1.0f;
  return static_cast<std::int16_t>(std::lround(sample * 32767.0f));
}

}  // namespace platform
