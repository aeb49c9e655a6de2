#pragma once
// The 1280 × 720 frame the render benchmarks draw: 6 full-screen layers (1920 × 1080 art scaled
// to the screen, bilinear, normal blending), 300 sprites (128 × 128 art drawn at 96 × 96: 200
// normal, 50 additive, 50 multiply) and 2 lines of text, placed in screen pixels (a camera
// with one world unit per pixel centred on the screen sees all of it).
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/media/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"

namespace bench::frame720p {

constexpr int kW = 1280, kH = 720;
constexpr int kLayerW = 1920, kLayerH = 1080;
constexpr int kSpriteSize = 128, kSpriteDrawn = 96;
constexpr int kLayers = 6, kSprites = 300;
extern const char* const kLines[2];
constexpr int kTextSize = 32;
inline constexpr platform::Color kBackground{0.1f, 0.1f, 0.2f, 1};

struct SpritePlace {
  int x, y, texture, blend;  // blend: 0 normal, 1 additive, 2 multiply
};

// The art, made once per process.
struct Content {
  std::vector<std::shared_ptr<platform::Texture>> layers, sprites;
  std::vector<SpritePlace> places;
  Content();
};
const Content& TheContent();

// Adds the frame's objects under `parent` (null: as roots of the active scene), farthest first.
void AddFrameObjects(platform::GameObject* parent);
// A fresh app with a kW × kH screen, the frame's objects as roots and a camera with one world
// unit per pixel that sees them.
platform::Camera* BuildFrameScene();

}  // namespace bench::frame720p
