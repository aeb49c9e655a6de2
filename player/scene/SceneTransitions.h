#pragma once
// The engine module of the full-screen transitions between two looks of the scene: Fade (through
// a colour), Mask (through a mask texture), Blend, and the shader transitions (PageCurl,
// WaterDrop, Zoom, and Shader by name) from the shader registry.
//
// A transition captures the scene (without the overlays) into a temporary render texture at its
// start, shows that frozen picture on its overlay above the scene while the script rebuilds the
// scene underneath, and drives the overlay's progress from 0 to 1 along the command's easing.
// Shader transitions whose shader takes "_ToTexture" capture the live scene into it again at
// every step of a frame that is drawn (platform::Graphics::FrameWillBeDrawn). Each command
// schedules a start event, the lerp tagged with its id, and an end event that hides the
// overlay and releases the captures.
//
// A missing mask texture (decided when the command is applied) or a shader name that is not
// registered runs the transition as a blend. Begin hides every overlay and releases every
// capture, so a transition cut short by a jump leaves nothing behind; after its end (or a Begin)
// a transition's lerp does nothing, even when the timeline calls it once more.
//
// A scene component: it registers with the engine (order 0, no replace) when enabled.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "player/engine/IModule.h"
#include "player/scene/Scene2D.h"
#include "player/scene/SceneTransitionOverlay.h"

namespace Corvanta::Player::Commands::SceneTransition {
class Blend;
class Fade;
class Mask;
class PageCurl;
class Shader;
class TransitionCommand;
class WaterDrop;
class Zoom;
}  // namespace Corvanta::Player::Commands::SceneTransition

namespace Corvanta::Player::Scene2D {

namespace TransitionCommands = Commands::SceneTransition;

class SceneTransitions : public platform::Component, public IModule {
 public:
  platform::Handle<Corvanta::Player::Scene2D::Scene2D> _scene2D;
  platform::Handle<platform::GameObject> _root;  // parent of the overlay objects
  platform::Handle<SceneTransitionOverlay> _fadeTransition;
  platform::Handle<SceneTransitionOverlay> _maskTransition;
  platform::Handle<SceneTransitionOverlay> _blendTransition;
  platform::Handle<SceneTransitionOverlay> _shaderTransition;

  // Shaders looked up by name, a name that was not found kept with null.
  std::map<std::string, std::shared_ptr<const platform::Shader>, std::less<>> shaderCache;
  // Every capture taken and not released yet.
  std::vector<std::shared_ptr<platform::RenderTexture>> captures;

  // Makes the component with its four overlays under `overlayParent` (each on the parent's
  // render layer, hidden) with the registered transition shaders, on a new object under
  // `parent`.
  static SceneTransitions* Create(platform::GameObject* parent, platform::GameObject* overlayParent,
                                  Corvanta::Player::Scene2D::Scene2D* scene);

  void SetActive(bool active) override;
  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  const CommandHandlers* Handlers() const override;
  void Begin(Timeline& timeline, const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  void UpdateModule(Timeline&, float) override {}

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Run;

  bool ApplyFade(Timeline& timeline, const std::shared_ptr<TransitionCommands::Fade>& fade, const std::shared_ptr<AssetCache>&);
  bool ApplyMask(Timeline& timeline, const std::shared_ptr<TransitionCommands::Mask>& mask, const std::shared_ptr<AssetCache>& cache);
  bool ApplyBlend(Timeline& timeline, const std::shared_ptr<TransitionCommands::Blend>& blend, const std::shared_ptr<AssetCache>&);
  bool ApplyShader(Timeline& timeline, const std::shared_ptr<TransitionCommands::Shader>& shader, const std::shared_ptr<AssetCache>&);
  bool ApplyPageCurl(Timeline& timeline, const std::shared_ptr<TransitionCommands::PageCurl>& c, const std::shared_ptr<AssetCache>&);
  bool ApplyWaterDrop(Timeline& timeline, const std::shared_ptr<TransitionCommands::WaterDrop>& c, const std::shared_ptr<AssetCache>&);
  bool ApplyZoom(Timeline& timeline, const std::shared_ptr<TransitionCommands::Zoom>& c, const std::shared_ptr<AssetCache>&);

  // Schedules start, lerp and end of a transition on `overlay`. With a shader (a library
  // transition) the overlay takes it at the start, and every step captures the live scene into
  // "_ToTexture" when the shader has that property; `setUp` sets the overlay up after the
  // capture is its source.
  void Schedule(Timeline& timeline, const TransitionCommands::TransitionCommand& command,
                platform::Handle<SceneTransitionOverlay> overlay, std::shared_ptr<const platform::Shader> shader,
                std::function<void(SceneTransitionOverlay&)> setUp);
  void SetBlendTransition(Timeline& timeline, const TransitionCommands::TransitionCommand& command);
  void SetTransitionLibraryTransition(Timeline& timeline, const TransitionCommands::TransitionCommand& command,
                                      const std::string& name);

  std::shared_ptr<platform::RenderTexture> RenderToTexture();
  void ReleaseRT(std::shared_ptr<platform::RenderTexture>& capture);
  void ReleaseAllCaptures();

  // Counts Begin calls: a transition started before the latest Begin is over.
  std::uint64_t generation_ = 0;
};

}  // namespace Corvanta::Player::Scene2D
