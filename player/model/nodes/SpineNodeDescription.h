#pragma once
// A skeleton of the Spine kind placed in a scene layer (SpineNode::Description).
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString path;       // skeleton text file
  base::NullableString atlasPath;  // atlas text file; its pages lie next to it
  base::NullableString layer;
  base::NullableString skin;       // empty: the skeleton's default
  base::NullableString animation;  // started at creation; empty: none

  static void Describe(base::TypeBuilder<SpineNodeDescription>& t) {
    t.Name(TypeNames::SpineNode).Base<Scene2D::NodeDescription>();
    t.Field("path", &SpineNodeDescription::path)
        .Field("atlasPath", &SpineNodeDescription::atlasPath)
        .Field("layer", &SpineNodeDescription::layer)
        .Field("skin", &SpineNodeDescription::skin)
        .Field("animation", &SpineNodeDescription::animation);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
