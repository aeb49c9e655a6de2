/*
 * Turns transition commands into timed work on the timeline and plays each one on a full-screen
 * overlay. The Apply methods pick an overlay and a shader, then hand over to Schedule, which adds
 * a start event, a lerp and an end event that share one Run. Captures made by RenderToTexture are
 * listed in `captures` until ReleaseRT or ReleaseAllCaptures gives them back, so a texture is
 * returned once even when a Run still points at it. Begin has to come between two runs of the
 * timeline: it hides the overlays, empties that list and raises the generation that the lerps
 * compare against.
 */
#include "player/scene/SceneTransitions.h"

#include <algorithm>

#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screen.h"
#include "player/data/AssetCache.h"
#include "player/data/TextureLoader.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/SceneTransition/Blend.h"
#include "player/model/commands/SceneTransition/Fade.h"
#include "player/model/commands/SceneTransition/Mask.h"
#include "player/model/commands/SceneTransition/PageCurl.h"
#include "player/model/commands/SceneTransition/Shader.h"
#include "player/model/commands/SceneTransition/WaterDrop.h"
#include "player/model/commands/SceneTransition/Zoom.h"
#include "player/nodes/RenderTextureHelpers.h"
#include "player/scene/SceneTransitionShaders.h"

namespace Corvanta::Player::Scene2D {

using platform::Handle;
using platform::RenderTexture;

// What one scheduled transition holds between its events.
struct SceneTransitions::Run {
  // The still of the old scene. It stays null when the start event expects no drawn frame, and the
  // lerp then fills it in at the first step whose frame will be drawn.
  std::shared_ptr<RenderTexture> prevRT;
  // The latest capture of the live scene, replaced step by step. It is used by library transitions
  // whose shader takes a target texture.
  std::shared_ptr<RenderTexture> nextRT;
  // True between the start and end events. The lerp tests it because the timeline may call it once
  // more after the end.
  bool running = false;
  // The module's generation_ when the start event ran. A run started at 3 is stale once Begin has
  // raised the module to 4.
  std::uint64_t generation = 0;
};

namespace {

// The overlay takes its parent's layer at this moment, so the parent's layer must be set
// beforehand; a later change there does not carry over. The shader is assigned before
// EnsureMaterial, and the object is left inactive until a start event shows it.
SceneTransitionOverlay* MakeOverlay(const char* name, platform::GameObject* parent, std::string_view shader) {
  platform::GameObject* object = platform::GameObject::Create(name, parent);
  object->SetLayer(parent->layer());
  SceneTransitionOverlay* overlay = object->AddComponent<SceneTransitionOverlay>();
  overlay->_shader = platform::Shader::Find(shader);
  overlay->EnsureMaterial();
  object->SetActive(false);
  return overlay;
}

}  // namespace

SceneTransitions* SceneTransitions::Create(platform::GameObject* parent, platform::GameObject* overlayParent,
                                           Corvanta::Player::Scene2D::Scene2D* scene) {
  // Has to precede the MakeOverlay calls, which look the shaders up by name straight away.
  RegisterSceneTransitionShaders();
  platform::GameObject* object = platform::GameObject::Create("Scene Transitions", parent);
  SceneTransitions* transitions = object->AddComponent<SceneTransitions>();
  transitions->_scene2D = scene;
  transitions->_root = overlayParent;
  transitions->_fadeTransition = MakeOverlay("Fade Transition", overlayParent, kFadeTransitionShader);
  transitions->_maskTransition = MakeOverlay("Mask Transition", overlayParent, kMaskTransitionShader);
  transitions->_blendTransition = MakeOverlay("Blend Transition", overlayParent, kBlendTransitionShader);
  // The shader overlay gets its shader from each command.
  transitions->_shaderTransition = MakeOverlay("Shader Transition", overlayParent, {});
  return transitions;
}

void SceneTransitions::OnEnable() { Engine::RegisterModule(this, false, 0); }
void SceneTransitions::OnDisable() { Engine::UnregisterModule(this); }
void SceneTransitions::OnDestroy() { ReleaseAllCaptures(); }

void SceneTransitions::SetActive(bool active) { gameObject().SetActive(active); }

// Requests the mask textures ahead of time, since ApplyMask only does a Get when it is applied and
// falls back to a blend if nothing comes back. Commands of other types fail the cast and are
// skipped, as is a mask without a texture name.
void SceneTransitions::Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) {
  if (!cache) return;
  for (const CommandPtr& command : commands) {
    auto* mask = dynamic_cast<const TransitionCommands::Mask*>(command.get());
    if (mask && !base::IsNullOrEmpty(mask->maskTexture)) cache->Request<TextureLoader>(*mask->maskTexture);
  }
}

const CommandHandlers* SceneTransitions::Handlers() const {
  // Built on the first call and shared by every instance; it holds member function pointers and no
  // instance state. A command type needs its Apply method listed here to be dispatched to this
  // module.
  static const CommandHandlers table = CommandHandlers()
                                           .On(&SceneTransitions::ApplyFade)
                                           .On(&SceneTransitions::ApplyMask)
                                           .On(&SceneTransitions::ApplyBlend)
                                           .On(&SceneTransitions::ApplyShader)
                                           .On(&SceneTransitions::ApplyPageCurl)
                                           .On(&SceneTransitions::ApplyWaterDrop)
                                           .On(&SceneTransitions::ApplyZoom);
  return &table;
}

void SceneTransitions::Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) {
  // Makes lerps left over from earlier runs return before they capture or touch an overlay that a
  // new run may be using.
  ++generation_;
  if (platform::GameObject* root = _root.Get()) {
    // Hides every child of the root, not just the four overlays, so objects that must stay visible
    // do not belong under it.
    for (std::size_t i = 0; i < root->childCount(); ++i) root->GetChild(i)->SetActive(false);
  }
  ReleaseAllCaptures();
}

// Takes a temporary texture of the current screen size and draws the scene into it. The texture
// goes on the list before rendering, so whatever happens to the caller's pointer, Begin or
// OnDestroy can still return it. The result is null when no texture could be had, and nothing is
// listed then.
std::shared_ptr<RenderTexture> SceneTransitions::RenderToTexture() {
  auto capture = Scene2DNodes::RenderTextureHelper::GetTemporary(platform::Screen::width(), platform::Screen::height(),
                                                                 true, false, false);
  if (!capture) return nullptr;
  captures.push_back(capture);
  Corvanta::Player::Scene2D::Scene2D::RenderSceneTo(capture);
  return capture;
}

// Returns one capture and clears the caller's pointer, so a second call does nothing. The argument
// must not be an element of `captures` itself, because the erase would shift or destroy it before
// it is released.
void SceneTransitions::ReleaseRT(std::shared_ptr<RenderTexture>& capture) {
  if (!capture) return;
  auto it = std::find(captures.begin(), captures.end(), capture);
  // One that is not in the list was released already (by Begin).
  if (it != captures.end()) {
    captures.erase(it);
    Scene2DNodes::RenderTextureHelper::ReleaseTemporary(capture);
  }
  capture.reset();
}

// Runs may still hold pointers to these textures. With the list emptied, their later ReleaseRT
// calls merely reset the pointer and do not hand the texture back twice.
void SceneTransitions::ReleaseAllCaptures() {
  for (auto& capture : captures) Scene2DNodes::RenderTextureHelper::ReleaseTemporary(capture);
  captures.clear();
}

// The callbacks run later than this call, so they copy the values they need and hold the module
// and overlay as handles, checked on each use. The command itself is not kept. `run` is shared by
// all three callbacks and lives as long as any of them.
void SceneTransitions::Schedule(Timeline& timeline, const TransitionCommands::TransitionCommand& command,
                                Handle<SceneTransitionOverlay> overlay, std::shared_ptr<const platform::Shader> shader,
                                std::function<void(SceneTransitionOverlay&)> setUp) {
  const Handle<SceneTransitions> self(this);
  auto run = std::make_shared<Run>();
  const bool library = shader != nullptr;
  // The still of the old scene is shown only while the transition runs: a host that draws none
  // of its frames (a second's margin covers the frames a jump holds) does not need it taken.
  const double shown = static_cast<double>(command.time) + 1.0;
  // A command lasting 2 seconds asks whether any frame is drawn within 3. If not, the still is
  // skipped here and left to the lerp. If the module or overlay is gone, `running` stays false and
  // the lerp does nothing either.
  timeline.AddEvent(std::nullopt, command.startTime, [self, overlay, run, shader, setUp, shown](float) {
    SceneTransitions* module = self.Get();
    SceneTransitionOverlay* o = overlay.Get();
    if (!module || !o) return;
    run->running = true;
    run->generation = module->generation_;
    // Library transitions share one overlay, so the shader of the previous one has to be replaced
    // at every start.
    if (shader) o->SetShader(shader, "progress");
    if (platform::Graphics::AnyFrameDrawnWithin(shown)) run->prevRT = module->RenderToTexture();
    o->SetSource(run->prevRT);
    if (setUp) setUp(*o);
    o->SetVisible(true);
  });
  timeline.AddLerp(command.id, command.startTime, command.time, command.easing, [self, overlay, run, library](float k) {
    SceneTransitions* module = self.Get();
    SceneTransitionOverlay* o = overlay.Get();
    // After the end event (or a Begin) the transition is over: no capture, no progress.
    if (!module || !o || !run->running || run->generation != module->generation_) return;
    // A frame drawn later than the host foresaw: the scene as it is stands in for the still.
    if (!run->prevRT && platform::Graphics::FrameWillBeDrawn()) {
      run->prevRT = module->RenderToTexture();
      o->SetSource(run->prevRT);
    }
    // The live scene under the transition only feeds the picture: it is captured for the frames
    // that are drawn (the one shown is always this step's).
    if (library && o->hasTargetTexture() && platform::Graphics::FrameWillBeDrawn()) {
      // The new picture is captured and set on the overlay before the old one is released, so the
      // overlay does not point at a texture that has gone back to the pool. Two live-scene
      // captures therefore exist for a moment.
      std::shared_ptr<RenderTexture> next = module->RenderToTexture();
      o->SetTarget(next);
      module->ReleaseRT(run->nextRT);
      run->nextRT = std::move(next);
    }
    // Runs for undrawn steps too, so the progress stays in step with the timeline even when no
    // capture is made.
    o->SetProgress(k);
  });
  // For a start of 4 and a time of 1.5 this fires at 5.5. The overlay is hidden and lets go of its
  // textures before they are released, for they may be reused as soon as they are returned.
  timeline.AddEvent(std::nullopt, command.startTime + command.time, [self, overlay, run, library](float) {
    SceneTransitions* module = self.Get();
    SceneTransitionOverlay* o = overlay.Get();
    if (!module || !o) return;
    run->running = false;
    o->SetVisible(false);
    o->SetSource(nullptr);
    if (library) o->SetTarget(nullptr);
    module->ReleaseRT(run->prevRT);
    module->ReleaseRT(run->nextRT);
  });
}

bool SceneTransitions::ApplyFade(Timeline& timeline, const std::shared_ptr<TransitionCommands::Fade>& fade,
                                 const std::shared_ptr<AssetCache>&) {
  // Alpha is 1 because the colour must cover the scene fully at the midpoint, where the picture
  // gives way to it. At progress 0.75 the shader's alpha is 2 - 1.5 = 0.5, so half of the new
  // scene shows through.
  const platform::Vector4 color{fade->r, fade->g, fade->b, 1};
  Schedule(timeline, *fade, _fadeTransition, nullptr, [color](SceneTransitionOverlay& o) { o.SetVector("Color", color); });
  return true;
}

bool SceneTransitions::ApplyMask(Timeline& timeline, const std::shared_ptr<TransitionCommands::Mask>& mask,
                                 const std::shared_ptr<AssetCache>& cache) {
  std::shared_ptr<platform::Texture> texture;
  if (cache && !base::IsNullOrEmpty(mask->maskTexture)) texture = cache->Get<platform::Texture>(*mask->maskTexture);
  if (!texture) {
    base::LogWarning("Scene transition " + base::OrEmpty(mask->id) + ": no mask texture \"" +
                       base::OrEmpty(mask->maskTexture) + "\", blending instead");
    SetBlendTransition(timeline, *mask);
    return true;
  }
  const float soft = mask->soft;
  // The callback holds the texture, keeping it alive until the start event has used it. With a
  // softness of 0.2, a mask value of 0.5 at progress 0.5 gives (0.5 + 0.2 - 0.6) / 0.2 = 0.5, a
  // half-faded pixel.
  Schedule(timeline, *mask, _maskTransition, nullptr, [texture, soft](SceneTransitionOverlay& o) {
    o.SetTexture("Mask", texture);
    o.SetFloat("Soft", soft);
  });
  return true;
}

bool SceneTransitions::ApplyBlend(Timeline& timeline, const std::shared_ptr<TransitionCommands::Blend>& blend,
                                  const std::shared_ptr<AssetCache>&) {
  SetBlendTransition(timeline, *blend);
  return true;
}

// Takes the base command, as a blend needs just its id, timing and easing; that lets any
// transition fall back to it. The null shader means no live capture is made.
void SceneTransitions::SetBlendTransition(Timeline& timeline, const TransitionCommands::TransitionCommand& command) {
  Schedule(timeline, command, _blendTransition, nullptr, nullptr);
}

bool SceneTransitions::ApplyShader(Timeline& timeline, const std::shared_ptr<TransitionCommands::Shader>& shader,
                                   const std::shared_ptr<AssetCache>&) {
  SetTransitionLibraryTransition(timeline, *shader, base::OrEmpty(shader->name));
  return true;
}

bool SceneTransitions::ApplyPageCurl(Timeline& timeline, const std::shared_ptr<TransitionCommands::PageCurl>& c,
                                     const std::shared_ptr<AssetCache>&) {
  // Only the timing, easing and id of the command reach the overlay; the same holds for the water
  // drop and the zoom.
  SetTransitionLibraryTransition(timeline, *c, std::string(kPageCurlShader));
  return true;
}

bool SceneTransitions::ApplyWaterDrop(Timeline& timeline, const std::shared_ptr<TransitionCommands::WaterDrop>& c,
                                      const std::shared_ptr<AssetCache>&) {
  SetTransitionLibraryTransition(timeline, *c, std::string(kWaterDropShader));
  return true;
}

bool SceneTransitions::ApplyZoom(Timeline& timeline, const std::shared_ptr<TransitionCommands::Zoom>& c,
                                 const std::shared_ptr<AssetCache>&) {
  SetTransitionLibraryTransition(timeline, *c, std::string(kSimpleZoomShader));
  return true;
}

void SceneTransitions::SetTransitionLibraryTransition(Timeline& timeline,
                                                      const TransitionCommands::TransitionCommand& command,
                                                      const std::string& name) {
  // Each name is looked up once per module. A failed lookup is remembered as well, so a shader
  // registered under that name afterwards is not picked up, while the warning and the blend repeat
  // for each command that uses it.
  auto cached = shaderCache.find(name);
  if (cached == shaderCache.end()) cached = shaderCache.emplace(name, platform::Shader::Find(name)).first;
  std::shared_ptr<const platform::Shader> shader = cached->second;
  if (!shader) {
    base::LogWarning("Scene transition " + base::OrEmpty(command.id) + ": no shader \"" + name +
                       "\", blending instead");
    SetBlendTransition(timeline, command);
    return;
  }

  // Moves the local pointer; the cache keeps its own reference for the next command.
  Schedule(timeline, command, _shaderTransition, std::move(shader), nullptr);
}

}  // namespace Corvanta::Player::Scene2D
