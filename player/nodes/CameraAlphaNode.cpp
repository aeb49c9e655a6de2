#include "player/nodes/CameraAlphaNode.h"

#include <algorithm>

#include "player/nodes/ImageNode.h"

namespace Corvanta::Player::Scene2DNodes::Legacy {

CameraAlphaNodeInstance::CameraAlphaNodeInstance(TransformNodeInstance* parent,
                                                 std::shared_ptr<const CameraAlphaNodeDescription> description)
    : Node(description->id), description_(std::move(description)), root_(parent ? parent->Root() : nullptr) {}

void CameraAlphaNodeInstance::SetVisible(bool) { Update(0); }

void CameraAlphaNodeInstance::SetVariables(const NodeVariables&) { Update(0); }

// Resolved again on every use: nodes of the object can be pruned or rebuilt between frames, and a
// list kept from before would point at nodes that are gone.
std::vector<ImageNodeInstance*> CameraAlphaNodeInstance::Targets() const {
  std::vector<ImageNodeInstance*> out;
  if (!root_ || !description_->targets) return out;
  for (const auto& id : *description_->targets) {
    Node* node = root_->FindNode(id);
    if (auto* image = dynamic_cast<ImageNodeInstance*>(node)) {
      out.push_back(image);
    } else if (auto* group = dynamic_cast<TransformNodeInstance*>(node)) {
      for (const auto& child : group->Children())
        if (auto* childImage = dynamic_cast<ImageNodeInstance*>(child.get())) out.push_back(childImage);
    }
  }
  return out;
}

float CameraAlphaNodeInstance::Alpha(float s) const {
  const CameraAlphaNodeDescription& d = *description_;
  float t;
  if (d.scaleTo == d.scaleFrom) {
    t = s >= d.scaleTo ? 1.0f : 0.0f;
  } else {
    t = std::clamp((s - d.scaleFrom) / (d.scaleTo - d.scaleFrom), 0.0f, 1.0f);
  }
  return d.scaleAlphaFrom + (d.scaleAlphaTo - d.scaleAlphaFrom) * t;
}

void CameraAlphaNodeInstance::Update(float) {
  TransformNodeInstance* camera = root_ ? root_->parent() : nullptr;
  if (!camera) return;
  const float alpha = Alpha(camera->Scale());
  for (ImageNodeInstance* image : Targets())
    for (const auto& m : image->GetMaterials()) {
      platform::Color c = m->color();
      c.a = alpha;
      m->SetColor(c);
    }
}

std::unique_ptr<Node> CameraAlphaNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                              TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const CameraAlphaNodeDescription>(description);
  if (!d) return nullptr;
  return std::make_unique<CameraAlphaNodeInstance>(parent, std::move(d));
}

}  // namespace Corvanta::Player::Scene2DNodes::Legacy
