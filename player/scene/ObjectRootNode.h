#pragma once
// The root group of one scene object, directly below the camera node. Besides its own placement
// it carries two transition values that geometric object transitions animate: a scale factor
// (flip) and an offset (pops), applied on top of the placement to every layer transform.
#include "platform/core/Math3D.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2D {

class ObjectRootNode : public Scene2DNodes::TransformNodeInstance {
 public:
  using TransformNodeInstance::TransformNodeInstance;

  const platform::Vector2& scaleFactor() const { return scaleFactor_; }
  const platform::Vector3& offset() const { return offset_; }
  void SetScaleFactor(float x, float y);
  void SetOffset(float x, float y);

  // The base placement, then the offset added to every layer transform's position.
  void ApplyPosition() override;
  // The base scale, then every layer transform's scale times the factor (x, y).
  void ApplyScale() override;
  // The base reset, then offset 0 and factor (1, 1), not applied until the next Apply*.
  void ResetTransform() override;

 private:
  platform::Vector2 scaleFactor_{1, 1};
  platform::Vector3 offset_{};
};

}  // namespace Corvanta::Player::Scene2D
