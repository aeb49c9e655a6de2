#pragma once
// Builds the stage that a chapter's scene plays on, in code (there is no editor scene): the
// scene root, the main, imposter and scene-render cameras with their render layers and masks,
// the Scene2D component with its settings, the node type components with theirs, the parent of
// the scene-transition overlays, the Audio module with its sources and mixer, and the player
// scene's Platform component; it installs the platform's video player. The app, the tools
// and the tests all build the stage this way; its defaults are described in docs/stage.md.
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "player/engine/Platform.h"
#include "player/scene/Audio.h"
#include "player/scene/Scene2D.h"
#include "player/scene/SceneTransitions.h"

namespace Corvanta::Player::Scene2D {

// Render layers of the stage's engine objects.
struct StageLayers {
  static constexpr int Scene = 8;     // layer objects and every node below them
  static constexpr int Imposter = 9;  // an object while it is captured for a transition
  static constexpr int Overlay = 10;  // scene-transition overlays (not in scene captures)
};

struct StageSettings {
  // Half the main camera's view height in world units.
  float orthographicSize = 5;
  // Where the cameras sit (they look along +z).
  platform::Vector3 cameraPosition{0, 0, -10};
  platform::Color background = platform::Color::Black();
};

struct Stage {
  platform::Handle<platform::GameObject> object;  // "Stage", parent of everything below
  platform::Handle<Scene2D> scene;
  platform::Handle<platform::GameObject> root;  // the scene root, parent of the layer objects
  platform::Handle<platform::Camera> mainCamera;
  platform::Handle<platform::Camera> imposterCamera;
  platform::Handle<platform::Camera> sceneRenderCamera;
  platform::Handle<platform::GameObject> nodeTypes;  // the node type components
  platform::Handle<platform::GameObject> overlays;   // parent of the transition overlays
  platform::Handle<SceneTransitions> transitions;    // the scene-transition module
  platform::Handle<Platform> platformComponent;
  platform::Handle<Audio> audio;  // on "Audio", with its sources on the children
};

class StageBuilder {
 public:
  static Stage Build(const StageSettings& settings = {});
};

}  // namespace Corvanta::Player::Scene2D
