#pragma once
// The particle effect fixture of tests/fixtures/particles/: "show.json" (the emitter "show": a
// ring of eight dots 40 units out, one burst, three-second lives turning from red to blue, which
// starts "spray" at its centre: one green dot every 0.1 s, upwards within ±0.1 radians,
// travelling 0.64 × 50..60 units over two-second lives), "atlas.json" (the 8 × 8 frame "dot" of
// "atlas.png" beside it) and the atlas image, a 16 × 16 picture with the dot white at its
// top-left, put into a memory provider under "fx/".
#include <fstream>
#include <iterator>
#include <string>

#include "base/Bytes.h"
#include "platform/media/Texture.h"
#include "platform/render/Png.h"
#include "support/TestProviders.h"

namespace testing_particles {

inline base::Bytes ParticleFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/particles/" + name, std::ios::binary);
  return base::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline base::Bytes AtlasPng() {
  platform::Texture t(16, 16);
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 8; ++x) t.SetPixel(x, y, {255, 255, 255, 255});
  return platform::EncodePng(t);
}

// "fx/show.json", "fx/atlas.json" and "fx/atlas.png".
inline void AddShowEffect(testing_data::MemoryProvider& provider) {
  provider.files["fx/show.json"] = ParticleFixture("show.json");
  provider.files["fx/atlas.json"] = ParticleFixture("atlas.json");
  provider.files["fx/atlas.png"] = AtlasPng();
}

}  // namespace testing_particles
