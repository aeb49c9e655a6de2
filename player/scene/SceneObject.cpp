/*
 * Passes visibility, depth and updates on to the root group, and keeps a running transition's
 * imposter at the same depth and lifetime as the root.
 */
#include "player/scene/SceneObject.h"

#include "player/scene/CameraNode.h"
#include "player/scene/TransitionImposter.h"

namespace Corvanta::Player::Scene2D {

SceneObject::SceneObject(const std::string& id, CameraNode* cameraNode)
    : root(std::make_unique<ObjectRootNode>("Object<" + id + ">", cameraNode)) {}

// Defined here because the header only declares TransitionImposter, and unique_ptr needs the
// complete type to delete it.
SceneObject::~SceneObject() = default;

void SceneObject::Destroy() {
  root->Destroy();
  if (imposter) imposter->Destroy();
  imposter.reset();
}

void SceneObject::SetVisible(bool visible) { root->SetVisible(visible); }

bool SceneObject::IsVisible() const { return root->visible(); }

void SceneObject::SetDepth(float z) {
  root->SetDepth(z);
  if (imposter) imposter->SetDepth(z);
}

void SceneObject::Update(float dt) { root->Update(dt); }

}  // namespace Corvanta::Player::Scene2D
