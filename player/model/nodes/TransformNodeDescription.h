#pragma once
// A group node: a placement and child descriptions (TransformNode::Description).
#include <memory>
#include <vector>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

using NodeDescriptionPtr = std::shared_ptr<Scene2D::NodeDescription>;
using NodeDescriptionList = std::vector<NodeDescriptionPtr>;

class TransformNodeDescription : public Scene2D::NodeDescription {
 public:
  // Position in scene units (pixels) and uniform scale.
  float x = 0;
  float y = 0;
  float scale = 1;
  base::NullableList<NodeDescriptionPtr> children;

  // Appends, creating the list on first use.
  void AddChild(NodeDescriptionPtr child) {
    if (!children) children.emplace();
    children->push_back(std::move(child));
  }

  static void Describe(base::TypeBuilder<TransformNodeDescription>& t) {
    t.Name(TypeNames::TransformNode).Base<Scene2D::NodeDescription>();
    t.Field("x", &TransformNodeDescription::x)
        .Field("y", &TransformNodeDescription::y)
        .Field("scale", &TransformNodeDescription::scale)
        .Field("children", &TransformNodeDescription::children);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
