#pragma once
// The 2D scene data of a chapter: stage size, drawing layers and scene object descriptions.
#include <memory>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/LayerDescription.h"
#include "player/model/NodeDescription.h"

namespace Corvanta::Player::Drama {

class Scene2DData {
 public:
  // Stage size in scene units.
  std::int32_t width = 0;
  std::int32_t height = 0;
  base::NullableList<std::shared_ptr<Scene2D::LayerDescription>> layers;
  base::NullableList<std::shared_ptr<Scene2D::NodeDescription>> descriptions;

  static void Describe(base::TypeBuilder<Scene2DData>& t) {
    t.Name("Corvanta.Player.Drama.Scene2DData");
    t.Field("width", &Scene2DData::width)
        .Field("height", &Scene2DData::height)
        .Field("layers", &Scene2DData::layers)
        .Field("descriptions", &Scene2DData::descriptions);
  }
};

}  // namespace Corvanta::Player::Drama
