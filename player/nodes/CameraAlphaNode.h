#pragma once
// The legacy camera-alpha node type: image nodes of the same object fade with the camera zoom,
// their materials' alpha following the camera node's scale between two scale-alpha points.
#include <memory>
#include <vector>

#include "player/model/nodes/LegacyNodeDescriptions.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {
class ImageNodeInstance;
}

namespace Corvanta::Player::Scene2DNodes::Legacy {

class CameraAlphaNodeInstance : public Node {
 public:
  CameraAlphaNodeInstance(TransformNodeInstance* parent, std::shared_ptr<const CameraAlphaNodeDescription> description);

  // Both apply the alpha at once (their arguments are not used).
  void SetVisible(bool visible) override;
  void SetVariables(const NodeVariables& variables) override;
  // alpha = from + (to − from) × clamp01((s − scaleFrom) / (scaleTo − scaleFrom)), s the camera
  // node's scale; equal scales step at scaleTo. Without a camera node above the object's root
  // nothing changes.
  void Update(float dt) override;

  // The image nodes the targets name now: an image node itself, or a group's direct image
  // children.
  std::vector<ImageNodeInstance*> Targets() const;
  float Alpha(float cameraScale) const;

 private:
  std::shared_ptr<const CameraAlphaNodeDescription> description_;
  TransformNodeInstance* root_;
};

class CameraAlphaNode : public NodeTypeComponent<CameraAlphaNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes::Legacy
