// Text nodes: creation rules, the scale that undoes the layer's, colour, variables, bounds.
#include <gtest/gtest.h>

#include "support/NodeTestSupport.h"
#include "player/nodes/TextNode.h"
#include "support/RenderTestSupport.h"

namespace nodetest {
namespace {

// Nodes are made here by calling the type directly, without registry or assets, so a refused
// description shows up as a null result.
class TextNodes : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    platform::testing::ResetRenderer();
  }
  void TearDown() override {
    NodeTest::TearDown();
    platform::testing::ResetRenderer();
  }
  // The four colour values all differ, so swapped channels would be noticed. Font size and
  // alignment keep their defaults unless a test sets them.
  std::shared_ptr<TextNode::Description> Text(const std::string& id, const std::string& text = "Hi") {
    auto d = std::make_shared<TextNode::Description>();
    d->id = id;
    d->text = text;
    d->layer = "front";
    d->r = 0.2f;
    d->g = 0.4f;
    d->b = 0.6f;
    d->a = 0.8f;
    return d;
  }
  // Create's result is handed to root, and the caller gets only a plain pointer to it. Use it for
  // descriptions that Create accepts; refusals are tested on Create itself.
  TextNodeInstance* Make(const NodeDescriptionPtr& d) {
    return static_cast<TextNodeInstance*>(root.AttachChild(type.Create(nullptr, d, &root)));
  }

  // root is given the address of top, so top is declared first and outlives it.
  TopNode top{{"front", "back"}};
  TransformNodeInstance root{"Object<a>", &top};
  TextNode type;
};

TEST_F(TextNodes, TextNode_CreationRules) {
  auto d = Text("t");
  d->fontSize = 0;
  EXPECT_EQ(type.Create(nullptr, d, &root), nullptr);
  // The size is made valid again before the layer is broken, so each refusal has a single cause.
  d->fontSize = 16;
  d->layer = "unknown";
  EXPECT_EQ(type.Create(nullptr, d, &root), nullptr);
  // A refused text must leave nothing behind, not even an empty layer group under root.
  EXPECT_TRUE(root.layerTransforms().empty());

  d->layer = "front";
  d->text = std::nullopt;
  TextNodeInstance* text = Make(d);
  ASSERT_NE(text, nullptr);
  platform::TextMesh* mesh = text->textMesh();
  // The mesh gets twice the described size, here 16 * 2 = 32.
  EXPECT_EQ(mesh->fontSize(), 32);
  EXPECT_EQ(mesh->text(), "");
  EXPECT_EQ(mesh->color, (platform::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(mesh->anchor(), platform::TextAnchor::MiddleCenter);
  EXPECT_EQ(mesh->gameObject().name(), "t");
  EXPECT_EQ(mesh->transform().parent(), root.FindLayerTransform("front"));
  EXPECT_EQ(mesh->transform().localPosition, (platform::Vector3{0, 0, 0}));
  // A huge size saturates rather than overflowing.
  auto huge = Text("huge");
  huge->fontSize = 2000000000;
  // Doubling 2000000000 gives 4000000000, which is above the 32-bit maximum of 2147483647, so the
  // result stops there.
  EXPECT_EQ(Make(huge)->textMesh()->fontSize(), std::numeric_limits<std::int32_t>::max());
}

// The last row casts a number that is no named alignment. It must leave the anchor untouched
// instead of picking one of the three.
TEST_F(TextNodes, TextNode_AlignmentPicksTheAnchor) {
  struct Case {
    TextAlignment alignment;
    platform::TextAnchor anchor;
  } cases[] = {{TextAlignment::Left, platform::TextAnchor::MiddleLeft},
               {TextAlignment::Center, platform::TextAnchor::MiddleCenter},
               {TextAlignment::Right, platform::TextAnchor::MiddleRight},
               {static_cast<TextAlignment>(7), platform::TextAnchor::UpperLeft}};  // the mesh's default
  int i = 0;
  for (const auto& c : cases) {
    auto d = Text("t" + std::to_string(i++));
    d->alignment = c.alignment;
    EXPECT_EQ(Make(d)->textMesh()->anchor(), c.anchor);
  }
}

// A text has a base scale of 0.125 in x and y, divided by the layer root's scale per axis. A layer
// scale of (1, 4) gives 0.125 and 0.125 / 4 = 0.03125, while z stays 1.
TEST_F(TextNodes, TextNode_UndoesTheLayerRootsScale) {
  struct Case {
    platform::Vector3 layerScale;
    platform::Vector3 textScale;
  } cases[] = {
      {{2, 2, 1}, {0.0625f, 0.0625f, 1}},
      {{1, 4, 1}, {0.125f, 0.03125f, 1}},
      // A component that is 0 or not finite counts as 1.
      {{0, 2, 1}, {0.125f, 0.0625f, 1}},
      {{std::numeric_limits<float>::infinity(), std::nanf(""), 1}, {0.125f, 0.125f, 1}},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Set before the text is made, because the expected scale is read right after creation, with
    // no update between.
    top.LayerRoot("front")->localScale = c.layerScale;
    EXPECT_EQ(Make(Text("t" + std::to_string(i++)))->textMesh()->transform().localScale, c.textScale);
  }
}

TEST_F(TextNodes, TextNode_ColourFollowsItsOwnLayerOnly) {
  TextNodeInstance* text = Make(Text("t"));
  platform::TextMesh* mesh = text->textMesh();
  text->SetLayerColor("back", {0, 0, 0, 0}, 0);
  EXPECT_EQ(mesh->color, (platform::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  // The last argument is how much colour is kept: 1 leaves the text's own colour, 0 turns it grey.
  // The tint is multiplied in for red, green and blue, but its alpha replaces the text's.
  text->SetLayerColor("front", {1, 1, 1, 0.5f}, 1);
  EXPECT_EQ(mesh->color, (platform::Color{0.2f, 0.4f, 0.6f, 0.5f}));  // the tint's alpha, not a
  text->SetLayerColor("front", {1, 0.5f, 1, 1}, 0);
  // Grey of (0.2, 0.4, 0.6): 0.0598 + 0.2348 + 0.0684 = 0.363.
  EXPECT_NEAR(mesh->color.r, 0.363f, 1e-6f);
  // Grey comes first and the tint after it: 0.363 * 0.5 = 0.1815.
  EXPECT_NEAR(mesh->color.g, 0.1815f, 1e-6f);
  // A text without a layer has no chain to draw in.
  auto bare = Text("bare");
  bare->layer = std::nullopt;
  EXPECT_EQ(type.Create(nullptr, bare, &root), nullptr);
}

// A text without a bound variable keeps its fixed text whatever is passed in. A bound one takes
// its value from each new set of variables.
TEST_F(TextNodes, TextNode_FollowsItsVariable) {
  auto d = Text("t", "fixed");
  TextNodeInstance* plain = Make(d);
  plain->SetVariables({{"name", "Ann"}});
  EXPECT_EQ(plain->textMesh()->text(), "fixed");  // no variable bound
  auto bound = Text("b", "fixed");
  bound->variable = "name";
  TextNodeInstance* text = Make(bound);
  text->SetVariables({{"name", "Ann"}});
  EXPECT_EQ(text->textMesh()->text(), "Ann");
  text->SetVariables({{"name", std::nullopt}});
  EXPECT_EQ(text->textMesh()->text(), "");
  text->SetVariables({{"name", "Bo"}});
  // This set does not contain the bound variable at all. The text must become empty rather than
  // keep "Bo" or return to "fixed".
  text->SetVariables({{"other", "x"}});
  EXPECT_EQ(text->textMesh()->text(), "");
}

// Bounds and hit test must agree: both work while the text is shown, and both fail once it is
// hidden.
TEST_F(TextNodes, TextNode_BoundsHitTestAndDestroy) {
  TextNodeInstance* text = Make(Text("t", "Hello"));
  platform::Bounds b;
  ASSERT_TRUE(text->GetBounds(b));
  EXPECT_GT(b.size().x, 0);
  // One line: fontSize 32 / 10 local units at scale 0.125.
  EXPECT_NEAR(b.size().y, 3.2f * 0.125f, 1e-4f);
  EXPECT_NEAR(b.center.x, 0, 1e-4f);  // centred on the group's origin
  EXPECT_TRUE(text->HitTest({b.center.x, b.center.y}));
  // Just 0.01 beyond the right edge, so a hit area wider than the bounds would be caught.
  EXPECT_FALSE(text->HitTest({b.max().x + 0.01f, b.center.y}));
  text->SetVisible(false);
  EXPECT_FALSE(text->GetBounds(b));
  EXPECT_FALSE(text->HitTest({0, 0}));
  // The handle compares equal to null once its object is destroyed, which a plain pointer could
  // not show. It has to be taken before Destroy, because textMesh is null afterwards.
  platform::Handle<platform::GameObject> object(&text->textMesh()->gameObject());
  text->Destroy();
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(text->textMesh(), nullptr);
  // Asking a destroyed node for its bounds must fail quietly, as it does for a hidden one.
  EXPECT_FALSE(text->GetBounds(b));
}

}  // namespace
}  // namespace nodetest
