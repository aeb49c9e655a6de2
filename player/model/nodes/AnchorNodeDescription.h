#pragma once
// An invisible named point in a scene layer that the camera and objects can be placed on
// (AnchorNode::Description).
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class AnchorNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString layer;
  float x = 0;
  float y = 0;
  float scale = 1;

  static void Describe(base::TypeBuilder<AnchorNodeDescription>& t) {
    t.Name(TypeNames::AnchorNode).Base<Scene2D::NodeDescription>();
    t.Field("layer", &AnchorNodeDescription::layer)
        .Field("x", &AnchorNodeDescription::x)
        .Field("y", &AnchorNodeDescription::y)
        .Field("scale", &AnchorNodeDescription::scale);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
