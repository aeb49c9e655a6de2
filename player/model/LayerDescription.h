#pragma once
// One drawing layer of a scene, as scene data stores it.
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2D {

class LayerDescription {
 public:
  base::NullableString name;
  // How strongly the camera moves and zooms this layer; 1 means fully.
  float influence = 1;

  static void Describe(base::TypeBuilder<LayerDescription>& t) {
    t.Name(Scene2DNodes::TypeNames::LayerDescription);
    t.Field("name", &LayerDescription::name).Field("influence", &LayerDescription::influence);
  }
};

}  // namespace Corvanta::Player::Scene2D
