#pragma once
// A line of text in a scene layer, optionally following a story variable
// (TextNode::Description).
#include <cstdint>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

enum class TextAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

inline constexpr base::EnumEntry kTextAlignmentNames[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
constexpr base::EnumTable DescribeEnum(TextAlignment) { return {TypeNames::TextAlignment, kTextAlignmentNames}; }

class TextNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString text;
  // Below 1 the node is not created.
  std::int32_t fontSize = 16;
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  TextAlignment alignment = TextAlignment::Center;
  base::NullableString layer;
  // The story variable whose value replaces the text; none keeps `text`.
  base::NullableString variable;

  static void Describe(base::TypeBuilder<TextNodeDescription>& t) {
    t.Name(TypeNames::TextNode).Base<Scene2D::NodeDescription>();
    t.Field("text", &TextNodeDescription::text)
        .Field("fontSize", &TextNodeDescription::fontSize)
        .Field("r", &TextNodeDescription::r)
        .Field("g", &TextNodeDescription::g)
        .Field("b", &TextNodeDescription::b)
        .Field("a", &TextNodeDescription::a)
        .Field("alignment", &TextNodeDescription::alignment)
        .Field("layer", &TextNodeDescription::layer)
        .Field("variable", &TextNodeDescription::variable);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
