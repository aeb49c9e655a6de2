/*
 * Adds a scale factor and an offset to the base placement, each setter storing its value and
 * reapplying only its own part.
 */
#include "player/scene/ObjectRootNode.h"

namespace Corvanta::Player::Scene2D {

void ObjectRootNode::SetScaleFactor(float x, float y) {
  scaleFactor_ = {x, y};
  ApplyScale();
}

void ObjectRootNode::SetOffset(float x, float y) {
  offset_ = {x, y, 0};
  ApplyPosition();
}

void ObjectRootNode::ApplyPosition() {
  TransformNodeInstance::ApplyPosition();
  // Added in place: without the base call first, repeated calls would add the offset up.
  ForEachLayerTransform([&](platform::Transform& t) { t.localPosition = t.localPosition + offset_; });
}

void ObjectRootNode::ApplyScale() {
  TransformNodeInstance::ApplyScale();
  const platform::Vector3& s = scaleVector();
  ForEachLayerTransform([&](platform::Transform& t) {
    // Computed from the base scale, so repeated calls do not compound the factor.
    t.localScale = {s.x * scaleFactor_.x, s.y * scaleFactor_.y, s.z};
  });
}

void ObjectRootNode::ResetTransform() {
  TransformNodeInstance::ResetTransform();
  offset_ = {};
  scaleFactor_ = {1, 1};
}

}  // namespace Corvanta::Player::Scene2D
