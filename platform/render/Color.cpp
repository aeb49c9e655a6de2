/*
 * Converts a float colour to bytes, quantising all four channels as one vector: 0.5 becomes 127.5,
 * stored as 128.
 */
#include "platform/render/Color.h"

#include "platform/render/internal/PixelMath.h"

namespace platform {

Color32 ToColor32(const Color& c) {
  const render_internal::V4i q = render_internal::Quantise255(render_internal::Load(c));
  return {static_cast<std::uint8_t>(q[0]), static_cast<std::uint8_t>(q[1]),
          static_cast<std::uint8_t>(q[2]), static_cast<std::uint8_t>(q[3])};
}

}  // namespace platform
