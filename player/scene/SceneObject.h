#pragma once
// One object of the scene, by object id: its root group (below the camera node), the
// description its nodes were made from, its variables, draw order, last placement, tint,
// click target and the imposter of a running shader transition.
//
// Ownership: the scene object owns its root group (the root's parent pointer is the camera
// node, which does not list it), so an object that goes takes its nodes with it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "platform/render/Color.h"
#include "player/model/NodeDescription.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/nodes/Node.h"
#include "player/scene/ObjectRootNode.h"
#include "player/scene/Placement.h"

namespace Corvanta::Player::Scene2D {

class CameraNode;
class TransitionImposter;

class SceneObject {
 public:
  // The root "Object<id>" under the camera node.
  SceneObject(const std::string& id, CameraNode* cameraNode);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Scene2DNodes::NodeVariables variables;
  std::unique_ptr<ObjectRootNode> root;
  std::shared_ptr<NodeDescription> description;
  std::int32_t order = 0;
  std::optional<Placement> lastPlacement;
  platform::Color color = platform::Color::White();
  platform::Color startColor = platform::Color::White();
  float saturation = 1;
  float startSaturation = 1;
  base::NullableString clickTarget;
  // The textured copy shown during a shader transition.
  std::unique_ptr<TransitionImposter> imposter;
  std::vector<std::shared_ptr<Commands::Scene2D::SetObjectVars>> pendingVars;

  // The root's Destroy (its nodes and engine objects go; the root stays usable), then the
  // imposter's, which is cleared.
  void Destroy();
  void SetVisible(bool visible);
  bool IsVisible() const;
  // The root's depth, and the imposter's.
  void SetDepth(float z);
  void Update(float dt);
};

}  // namespace Corvanta::Player::Scene2D
