#pragma once
// Base of every scene node description: the record that scene data stores for one scene
// object. Node types derive their own Description from it.
#include "base/Guid.h"
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2D {

class NodeDescription {
 public:
  NodeDescription() = default;
  NodeDescription(const NodeDescription&) = default;
  NodeDescription& operator=(const NodeDescription&) = default;
  virtual ~NodeDescription() = default;

  base::NullableString id = base::NewGuid();

  static void Describe(base::TypeBuilder<NodeDescription>& t) {
    t.Name(Scene2DNodes::TypeNames::NodeDescription);
    t.Field("id", &NodeDescription::id);
  }
};

}  // namespace Corvanta::Player::Scene2D
