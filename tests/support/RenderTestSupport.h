#pragma once
// Shared pieces for tests that render: a fixture that gives every test a fresh App and a clean
// renderer (pool, screen, shaders, device, queued draws), a camera whose world units are target
// pixels, a white quad, and pixel probes that print what they found.
#include <gtest/gtest.h>

#include <string>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SystemInfo.h"

namespace platform::testing {

inline void ResetRenderer() {
  Graphics::Reset();
  RenderTexture::ResetPool();
  Screen::Reset();
  Shader::ResetRegistry();
  SystemInfo::Reset();
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App::Reset();
    ResetRenderer();
  }
  void TearDown() override {
    App::Reset();
    ResetRenderer();
  }
};

// A camera at (w / 2, h / 2, -10) looking along +z with one world unit per pixel of a w × h
// target: pixel (i, j) has its centre at world (i + 0.5, j + 0.5).
inline Camera* PixelCamera(int w, int h, std::shared_ptr<RenderTexture> target,
                           Color clear = Color::Black(), std::string name = "camera") {
  GameObject* o = GameObject::Create(std::move(name));
  o->transform().localPosition = {w * 0.5f, h * 0.5f, -10};
  Camera* c = o->AddComponent<Camera>();
  c->orthographicSize = h * 0.5f;
  c->backgroundColor = clear;
  c->SetTargetTexture(std::move(target));
  return c;
}

inline std::shared_ptr<Material> UnlitMaterial(int src = 5, int dst = 10, int op = 0) {
  auto m = std::make_shared<Material>(Shader::Find(kUnlitTextureShader));
  m->SetInt(kSrcBlendProperty, src);
  m->SetInt(kDstBlendProperty, dst);
  m->SetInt(kBlendOpProperty, op);
  return m;
}

// A sprite of `texture` (white when null) covering world x0..x1, y0..y1 at depth z.
inline SpriteRenderer* Quad(float x0, float y0, float x1, float y1, float z, Color color,
                            std::shared_ptr<Material> material,
                            std::shared_ptr<Texture> texture = nullptr, int layer = 0) {
  GameObject* o = GameObject::Create("quad");
  o->SetLayer(layer);
  auto tex = texture ? texture : Texture::White();
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprite::Whole(tex, {0, 0}, static_cast<float>(tex->Width())));
  r->color = color;
  r->SetMaterial(std::move(material));
  o->transform().localPosition = {x0, y0, z};
  o->transform().localScale = {x1 - x0, y1 - y0, 1};
  return r;
}

inline std::string Describe(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

// Each channel within `tolerance` of the expected value.
inline ::testing::AssertionResult PixelNear(const Texture& t, int x, int y, Color32 expected,
                                            int tolerance = 1) {
  const Color32 got = t.GetPixel(x, y);
  auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  if (near(got.r, expected.r) && near(got.g, expected.g) && near(got.b, expected.b) &&
      near(got.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Describe(got)
                                       << ", expected " << Describe(expected) << " ±" << tolerance;
}

}  // namespace platform::testing
