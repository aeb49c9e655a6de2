#pragma once
// The scrolling image: an image node's quad with the scrolling shader, whose texture offset
// moves at a constant speed (wrapping at 1), squeezed by a perspective and tiled by a scale.
// The inner image node is owned by the scroll node, which stands in its place in the tree.
#include <memory>
#include <vector>

#include "player/model/nodes/ImageNodeDescription.h"
#include "player/nodes/ImageNode.h"
#include "player/nodes/NodeTypeComponent.h"

namespace Corvanta::Player::Scene2DNodes {

class ImageScrollNodeInstance : public Node {
 public:
  ImageScrollNodeInstance(const base::NullableString& id, std::unique_ptr<ImageNodeInstance> inner,
                          std::vector<std::shared_ptr<platform::Material>> materials, platform::Vector2 speed);

  // Forwarded to the inner image node.
  void SetDepth(float z) override { inner_->SetDepth(z); }
  void SetVisible(bool visible) override { inner_->SetVisible(visible); }
  bool GetBounds(platform::Bounds& bounds) override { return inner_->GetBounds(bounds); }
  bool HitTest(const platform::Vector2& point) override { return inner_->HitTest(point); }
  LayerList GetLayers() override { return inner_->GetLayers(); }
  void Destroy() override { inner_->Destroy(); }
  // Advances the scroll (whether visible or not): "_Offset" = (frac(t × speed.x),
  // frac(t × speed.y), 0, 0).
  void Update(float dt) override;

  ImageNodeInstance& inner() const { return *inner_; }
  float time() const { return time_; }

 private:
  std::unique_ptr<ImageNodeInstance> inner_;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  platform::Vector2 speed_;
  int offsetId_;
  float time_ = 0;
};

class ImageScrollNode : public NodeTypeComponent<ImageScrollNodeDescription> {
 public:
  // The scrolling shader.
  std::shared_ptr<const platform::Shader> _shader;
  // The image node type that builds the quad.
  platform::Handle<ImageNode> _imageNode;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // As the image node's.
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
