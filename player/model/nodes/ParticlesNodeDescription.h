#pragma once
// A particle effect shown in a scene layer: one named emitter of a particle bundle
// (ParticlesNode::Description).
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class ParticlesNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString path;       // the bundle document
  base::NullableString atlasPath;  // the atlas document
  base::NullableString emitter;    // name of the emitter to start
  base::NullableString layer;
  float x = 0;
  float y = 0;
  float scale = 1;
  float rotation = 0;  // radians

  static void Describe(base::TypeBuilder<ParticlesNodeDescription>& t) {
    t.Name(TypeNames::ParticlesNode).Base<Scene2D::NodeDescription>();
    t.Field("path", &ParticlesNodeDescription::path)
        .Field("atlasPath", &ParticlesNodeDescription::atlasPath)
        .Field("emitter", &ParticlesNodeDescription::emitter)
        .Field("layer", &ParticlesNodeDescription::layer)
        .Field("x", &ParticlesNodeDescription::x)
        .Field("y", &ParticlesNodeDescription::y)
        .Field("scale", &ParticlesNodeDescription::scale)
        .Field("rotation", &ParticlesNodeDescription::rotation);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
