#pragma once
// The anchor node type: an invisible group that marks a named point in one scene layer. The
// camera and object placement commands read AnchorPosition, AnchorLayer and AnchorScale; the
// bone-following anchor overrides the first two.
#include <string>

#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class AnchorNodeInstance : public TransformNodeInstance {
 public:
  AnchorNodeInstance(const base::NullableString& id, TransformNodeInstance* parent, base::NullableString layer);

  // The world (x, y) of the anchor's transform for its layer; (0, 0) without one.
  virtual platform::Vector2 AnchorPosition();
  virtual const base::NullableString& AnchorLayer() const { return layer_; }
  // |world scale x| of that transform; 1 without one.
  virtual float AnchorScale();

 private:
  base::NullableString layer_;
};

class AnchorNode : public NodeTypeComponent<AnchorNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  // Null when the anchor's layer has no chain up to the scene.
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
