#include "player/nodes/AnchorNode.h"

#include <cmath>

namespace Corvanta::Player::Scene2DNodes {

AnchorNodeInstance::AnchorNodeInstance(const base::NullableString& id, TransformNodeInstance* parent,
                                       base::NullableString layer)
    : TransformNodeInstance(id, parent), layer_(std::move(layer)) {}

platform::Vector2 AnchorNodeInstance::AnchorPosition() {
  platform::Transform* t = FindLayerTransform(layer_);
  if (!t) return {0, 0};
  const platform::Vector3 p = t->position();
  return {p.x, p.y};
}

float AnchorNodeInstance::AnchorScale() {
  platform::Transform* t = FindLayerTransform(layer_);
  if (!t) return 1;
  return std::fabs(t->lossyScale().x);
}

std::unique_ptr<Node> AnchorNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                         TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const AnchorNodeDescription*>(description.get());
  if (!d) return nullptr;
  auto node = std::make_unique<AnchorNodeInstance>(d->id, parent, d->layer);
  if (!node->GetOrAdd(d->layer)) return nullptr;
  node->SetX(d->x);
  node->SetY(d->y);
  node->SetScale(d->scale);
  return node;
}

}  // namespace Corvanta::Player::Scene2DNodes
