#pragma once
// Child descriptions keyed by the values of one story variable; the node expands to the one
// the variable's current value picks (VariantsNode::Description).
#include <memory>
#include <string>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class VariantsNodeDescription : public Scene2D::NodeDescription {
 public:
  // The variable's name.
  base::NullableString name;
  base::NullableDict<std::string, std::shared_ptr<Scene2D::NodeDescription>> values =
      base::OrderedMap<std::string, std::shared_ptr<Scene2D::NodeDescription>>{};

  static void Describe(base::TypeBuilder<VariantsNodeDescription>& t) {
    t.Name(TypeNames::VariantsNode).Base<Scene2D::NodeDescription>();
    t.Field("name", &VariantsNodeDescription::name).Field("values", &VariantsNodeDescription::values);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
