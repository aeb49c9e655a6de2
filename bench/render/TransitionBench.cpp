// One 1280 × 720 frame of a page curl half way through, over the frame of render/Frame720p.h
// on the stage: the timeline step captures the live scene (one render into a temporary
// texture), then the main camera draws the scene and the full-screen curl over it. Against two
// renders of the same frame and one full-screen textured quad.
//
// Once warm, a frame of the page curl must not touch the heap: any allocation in the timed loop
// (common/Allocations.h) fails the figure.
#include <cstdlib>
#include <memory>

#include "common/Allocations.h"
#include "common/BenchMain.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/SceneTransition/PageCurl.h"
#include "player/scene/Scene2D.h"
#include "player/scene/StageBuilder.h"
#include "render/Frame720p.h"

namespace {

using namespace platform;
using namespace bench::frame720p;
namespace Scene = Corvanta::Player::Scene2D;

void PinRenderThreads() {
  // CORVANTA_RENDER_THREADS=n pins the thread count, as for render.frame_720p.
  if (const char* n = std::getenv("CORVANTA_RENDER_THREADS")) Graphics::SetRenderThreads(std::atoi(n));
}

void OursPageCurl(benchmark::State& state) {
  PinRenderThreads();
  App::Reset();
  Scene::Scene2D::ResetStatics();
  Screen::SetResolution(kW, kH);
  Scene::StageSettings settings;
  settings.orthographicSize = kH * 0.5f;
  settings.cameraPosition = {kW * 0.5f, kH * 0.5f, -100};
  settings.background = kBackground;
  Scene::Stage stage = Scene::StageBuilder::Build(settings);
  GameObject* root = stage.root.Get();
  AddFrameObjects(root);
  root->SetLayerRecursively(Scene::StageLayers::Scene);

  // A long transition stepped to half way: every frame after that is a curl near 0.5.
  auto curl = std::make_shared<Corvanta::Player::Commands::SceneTransition::PageCurl>();
  curl->id = "curl";
  curl->time = 20000;
  auto timeline = std::make_shared<Corvanta::Player::Timeline>();
  Scene::SceneTransitions* transitions = stage.transitions.Get();
  if (!transitions->Apply(*timeline, curl, nullptr)) return state.SkipWithError("page curl not applied");
  transitions->Begin(*timeline, {curl}, nullptr);
  timeline->Step(0);
  timeline->Step(10000);
  if (transitions->captures.size() != 2) return state.SkipWithError("page curl is not capturing");

  constexpr float kFrame = 1.0f / 60;
  for (int i = 0; i < 3; ++i) {
    timeline->Step(kFrame);
    Camera::RenderAll();
  }
  const long before = bench::Allocations();
  for (auto _ : state) {
    timeline->Step(kFrame);
    Camera::RenderAll();
    benchmark::ClobberMemory();
  }
  const long allocations = bench::Allocations() - before;
  if (allocations != 0) {
    state.SkipWithError(("the page curl allocated " + std::to_string(allocations) + " times in " +
                         std::to_string(state.iterations()) + " warm frames")
                            .c_str());
  }
  transitions->Begin(*timeline, {}, nullptr);
  App::Reset();
  Scene::Scene2D::ResetStatics();
}

void TwoFramesAndAQuad(benchmark::State& state) {
  PinRenderThreads();
  constexpr int kQuadLayer = 31;
  Camera* camera = BuildFrameScene();
  camera->cullingMask &= ~(1u << kQuadLayer);
  // The quad: a full-screen picture drawn by a second camera over the frame.
  auto picture = std::make_shared<Texture>(kW, kH);
  GameObject* quad = GameObject::Create("quad");
  quad->SetLayer(kQuadLayer);
  SpriteRenderer* sprite = quad->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Whole(picture, {}, 1));
  sprite->SetMaterial(std::make_shared<Material>(Shader::Find(kUnlitTextureShader)));
  GameObject* quadCameraObject = GameObject::Create("quad camera");
  quadCameraObject->transform().localPosition = {kW * 0.5f, kH * 0.5f, -100};
  Camera* quadCamera = quadCameraObject->AddComponent<Camera>();
  quadCamera->orthographicSize = kH * 0.5f;
  quadCamera->cullingMask = 1u << kQuadLayer;
  quadCamera->clearFlags = CameraClearFlags::Nothing;
  quadCamera->SetEnabled(false);

  auto frame = [&] {
    camera->Render();
    camera->Render();
    quadCamera->Render();
  };
  frame();
  for (auto _ : state) {
    frame();
    benchmark::ClobberMemory();
  }
  App::Reset();
}

}  // namespace

BENCHMARK(OursPageCurl)->Name("render.transition_pagecurl")->Unit(benchmark::kMillisecond);
BENCHMARK(TwoFramesAndAQuad)->Name("render.transition_pagecurl@two_frames_and_a_quad")->Unit(benchmark::kMillisecond);
