#pragma once
// The two legacy node types' records: a breathing still image (BreathNode::Description) and
// images that fade with the camera zoom (CameraAlphaNode::Description).
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes::Legacy {

class BreathNodeDescription : public Scene2D::NodeDescription {
 public:
  // Id of the target image node, and the height-map texture whose channels pick what moves.
  base::NullableString target;
  base::NullableString heightmap;
  float weightRX = 0, weightRY = 0, speedR = 1;
  float weightGX = 0, weightGY = 0, speedG = 1;
  float weightBX = 0, weightBY = 0, speedB = 1;
  float weightAX = 0, weightAY = 0, speedA = 1;

  static void Describe(base::TypeBuilder<BreathNodeDescription>& t) {
    t.Name(TypeNames::BreathNode).Base<Scene2D::NodeDescription>();
    t.Field("target", &BreathNodeDescription::target)
        .Field("heightmap", &BreathNodeDescription::heightmap)
        .Field("weightRX", &BreathNodeDescription::weightRX)
        .Field("weightRY", &BreathNodeDescription::weightRY)
        .Field("speedR", &BreathNodeDescription::speedR)
        .Field("weightGX", &BreathNodeDescription::weightGX)
        .Field("weightGY", &BreathNodeDescription::weightGY)
        .Field("speedG", &BreathNodeDescription::speedG)
        .Field("weightBX", &BreathNodeDescription::weightBX)
        .Field("weightBY", &BreathNodeDescription::weightBY)
        .Field("speedB", &BreathNodeDescription::speedB)
        .Field("weightAX", &BreathNodeDescription::weightAX)
        .Field("weightAY", &BreathNodeDescription::weightAY)
        .Field("speedA", &BreathNodeDescription::speedA);
  }
};

class CameraAlphaNodeDescription : public Scene2D::NodeDescription {
 public:
  // Ids of image nodes, or of groups whose direct image children fade.
  base::NullableList<base::NullableString> targets;
  // Camera scale and alpha at the two ends of the fade.
  float scaleFrom = 0;
  float scaleAlphaFrom = 0;
  float scaleTo = 0;
  float scaleAlphaTo = 0;

  static void Describe(base::TypeBuilder<CameraAlphaNodeDescription>& t) {
    t.Name(TypeNames::CameraAlphaNode).Base<Scene2D::NodeDescription>();
    t.Field("targets", &CameraAlphaNodeDescription::targets)
        .Field("scaleFrom", &CameraAlphaNodeDescription::scaleFrom)
        .Field("scaleAlphaFrom", &CameraAlphaNodeDescription::scaleAlphaFrom)
        .Field("scaleTo", &CameraAlphaNodeDescription::scaleTo)
        .Field("scaleAlphaTo", &CameraAlphaNodeDescription::scaleAlphaTo);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes::Legacy
