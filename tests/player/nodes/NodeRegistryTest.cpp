// The node-type registry, the runtime-id table and saturation.
#include <gtest/gtest.h>

#include "support/NodeTestSupport.h"
#include "player/nodes/AdjustSaturation.h"
#include "player/nodes/TransformNode.h"

namespace nodetest {
namespace {

// Adds nothing to its base, so only its dynamic type can make a lookup differ.
class DerivedProbe : public ProbeDescription {};

TEST_F(NodeTest, NodeRegistry_FirstRegistrationWinsAndOnlyItsOwnerUnregisters) {
  Log log;
  ProbeNodeType first(&log), second(&log);
  NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&first);
  // Ignored while the first type holds the slot, without replacing it.
  NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&second);
  auto d = Probe("a");
  EXPECT_EQ(NodeTypeRegistry::Find(d), &first);
  // No effect, as the slot belongs to the other type.
  NodeTypeRegistry::UnregisterNodeType<ProbeDescription>(&second);
  EXPECT_EQ(NodeTypeRegistry::Find(d), &first);
  NodeTypeRegistry::UnregisterNodeType<ProbeDescription>(&first);
  // The refused registration was not queued: once the owner leaves, the slot is empty until
  // someone registers again.
  EXPECT_EQ(NodeTypeRegistry::Find(d), nullptr);
  NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&second);
  EXPECT_EQ(NodeTypeRegistry::Find(d), &second);
}

TEST_F(NodeTest, NodeRegistry_LooksUpTheExactClass) {
  Log log;
  ProbeNodeType type(&log);
  NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&type);
  // A type registered for the base class does not serve classes derived from it.
  EXPECT_EQ(NodeTypeRegistry::Find(std::make_shared<DerivedProbe>()), nullptr);
  EXPECT_EQ(NodeTypeRegistry::Find(std::make_shared<Scene2D::NodeDescription>()), nullptr);
  // A null description is a valid question and gives null.
  EXPECT_EQ(NodeTypeRegistry::Find(NodeDescriptionPtr()), nullptr);
}

TEST_F(NodeTest, NodeRegistry_ANodeTypeThatIsGoneIsNeverReturnedAndLeavesRoom) {
  Log log;
  auto gone = std::make_unique<ProbeNodeType>(&log);
  NodeTypeRegistry::RegisterNodeType<ProbeDescription>(gone.get());
  // Destroyed with no unregister call in the test, so the lookup below must not hand out the old
  // address.
  gone.reset();
  EXPECT_EQ(NodeTypeRegistry::Find(Probe("a")), nullptr);
  ProbeNodeType next(&log);
  NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&next);
  EXPECT_EQ(NodeTypeRegistry::Find(Probe("a")), &next);
}

// Node type components register while enabled.
TEST_F(NodeTest, NodeRegistry_ComponentsRegisterWhileEnabled) {
  platform::GameObject* object = platform::GameObject::Create("types");
  TransformNode* type = object->AddComponent<TransformNode>();
  auto d = std::make_shared<TransformNode::Description>();
  EXPECT_EQ(NodeTypeRegistry::Find(d), type);
  // Disabling takes the registration away and enabling puts it back, with no call to the registry
  // here.
  type->SetEnabled(false);
  EXPECT_EQ(NodeTypeRegistry::Find(d), nullptr);
  type->SetEnabled(true);
  EXPECT_EQ(NodeTypeRegistry::Find(d), type);
  // The component is still enabled at this point, so destroying its object has to end the
  // registration too.
  platform::Destroy(object);
  EXPECT_EQ(NodeTypeRegistry::Find(d), nullptr);
}

TEST_F(NodeTest, RuntimeIds_NumberInOrderOfFirstUse) {
  // No name and an empty name get -1 even when creation is allowed, so they never use up a number.
  EXPECT_EQ(RuntimeIds::Get(std::nullopt, true), -1);
  EXPECT_EQ(RuntimeIds::Get("", true), -1);
  EXPECT_EQ(RuntimeIds::Get("a", false), -1);
  EXPECT_EQ(RuntimeIds::Count(), 0u);  // asking without create enters nothing
  EXPECT_EQ(RuntimeIds::Get("a", true), 0);
  EXPECT_EQ(RuntimeIds::Get("b", true), 1);
  EXPECT_EQ(RuntimeIds::Get("a", true), 0);
  EXPECT_EQ(RuntimeIds::Get("b", false), 1);
  // Numbering restarts at 0: "b" was 1 before and becomes 0 below, so ids kept from before a Clear
  // no longer match.
  RuntimeIds::Clear();
  EXPECT_EQ(RuntimeIds::Get("b", false), -1);
  EXPECT_EQ(RuntimeIds::Get("b", true), 0);
}

// Each colour channel moves from grey to its input by the saturation, and alpha moves from 1 to
// its input in the same way. In the last row grey is 0.299 * 0.2 + 0.587 * 0.4 + 0.114 * 0.6 =
// 0.363, so red at 0.5 is (0.363 + 0.2) / 2 = 0.2815 and alpha is (1 + 0) / 2 = 0.5.
TEST(AdjustSaturation, Table) {
  struct Case {
    platform::Color in;
    float saturation;
    platform::Color out;
  } cases[] = {
      {{1, 0, 0, 0.5f}, 0, {0.299f, 0.299f, 0.299f, 1}},
      {{1, 0, 0, 0.5f}, 1, {1, 0, 0, 0.5f}},
      // Above 1 exaggerates away from grey, unclamped.
      {{1, 0, 0, 0.5f}, 2, {1.701f, -0.299f, -0.299f, 0}},
      {{0.2f, 0.4f, 0.6f, 0}, 0.5f, {0.2815f, 0.3815f, 0.4815f, 0.5f}},
  };
  for (const auto& c : cases) {
    const platform::Color got = AdjustSaturation(c.in, c.saturation);
    // Compared with a tolerance, since the weighted sums are rounded in float.
    EXPECT_NEAR(got.r, c.out.r, 1e-6f);
    EXPECT_NEAR(got.g, c.out.g, 1e-6f);
    EXPECT_NEAR(got.b, c.out.b, 1e-6f);
    EXPECT_NEAR(got.a, c.out.a, 1e-6f);
  }
}

}  // namespace
}  // namespace nodetest
