#pragma once
// Stands in for a description id that the scene's description table does not hold. No node type
// is registered for it, so it makes no nodes and asks for no assets; the object that names it
// exists but stays empty.
#include <string>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2D {

class MissingDescription : public NodeDescription {
 public:
  MissingDescription() = default;
  explicit MissingDescription(base::NullableString missingId) { id = std::move(missingId); }

  static void Describe(base::TypeBuilder<MissingDescription>& t) {
    t.Name(Scene2DNodes::TypeNames::MissingDescription).Base<NodeDescription>();
  }
};

}  // namespace Corvanta::Player::Scene2D
