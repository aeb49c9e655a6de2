#pragma once
// Sets the skin of a skeleton node made by another description of the scene
// (SpineSkinNode::Description).
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineSkinNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString spineID;  // id of the target skeleton node
  base::NullableString skin;

  static void Describe(base::TypeBuilder<SpineSkinNodeDescription>& t) {
    t.Name(TypeNames::SpineSkinNode).Base<Scene2D::NodeDescription>();
    t.Field("spineID", &SpineSkinNodeDescription::spineID).Field("skin", &SpineSkinNodeDescription::skin);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
