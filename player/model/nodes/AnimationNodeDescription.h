#pragma once
// One named animation played on one numbered track of a skeleton node made by another
// description of the scene (AnimationNode::Description).
#include <cstdint>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class AnimationNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString targetID;
  base::NullableString animation;
  std::int32_t track = 0;
  float weight = 1;  // handed to the target, which does not use it
  float speed = 1;   // time scale of the track entry
  float mix = 0;     // cross-fade seconds
  bool loop = true;

  static void Describe(base::TypeBuilder<AnimationNodeDescription>& t) {
    t.Name(TypeNames::AnimationNode).Base<Scene2D::NodeDescription>();
    t.Field("targetID", &AnimationNodeDescription::targetID)
        .Field("animation", &AnimationNodeDescription::animation)
        .Field("track", &AnimationNodeDescription::track)
        .Field("weight", &AnimationNodeDescription::weight)
        .Field("speed", &AnimationNodeDescription::speed)
        .Field("mix", &AnimationNodeDescription::mix)
        .Field("loop", &AnimationNodeDescription::loop);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
