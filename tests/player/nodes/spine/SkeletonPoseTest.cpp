// Poses of the hand-posed rigs: set-up pose, sampled keys of each curve kind, skins,
// inheritance modes and IK, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "player/nodes/spine/AnimationState.h"
#include "player/nodes/spine/SkeletonGeometry.h"
#include "player/nodes/spine/SpineMath.h"
#include "player/nodes/spine/SpineTestRig.h"

using namespace Corvanta::Player::Spine;
using testing_spine::LoadRig;

namespace {

constexpr float kTol = 1e-3f;

struct Posed {
  std::shared_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;
  std::unique_ptr<AnimationState> state;
  SkeletonGeometry geometry;

  explicit Posed(const std::string& json) : data(LoadRig(json)) {
    if (!data) return;
    skeleton = std::make_unique<Skeleton>(data);
    state = std::make_unique<AnimationState>(data);
  }
  // Seeks track 0 to `time` of `animation` and poses.
  void At(const std::string& animation, float time) {
    auto entry = state->SetAnimation(0, animation, false);
    entry->trackTime = time;
    Pose();
  }
  void Pose() {
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
    geometry.Build(*skeleton);
  }
  const Bone& B(const char* name) const { return skeleton->Bones()[data->FindBone(name)]; }
  const DrawBatch& Batch(const char* slot) const {
    int s = data->FindSlot(slot);
    for (const auto& b : geometry.batches) {
      if (b.slot == s) return b;
    }
    ADD_FAILURE() << "no batch for " << slot;
    return geometry.batches.at(0);
  }
  void ExpectVertices(const char* slot, std::initializer_list<float> xy) const {
    const DrawBatch& b = Batch(slot);
    ASSERT_EQ(static_cast<size_t>(b.vertexCount) * 2, xy.size()) << slot;
    size_t i = 0;
    for (float v : xy) {
      EXPECT_NEAR(geometry.positions[b.firstVertex * 2 + i], v, kTol) << slot << " value " << i;
      ++i;
    }
  }
};

TEST(SpinePose, SetupPoseGivesTheHandComputedWorldVertices) {
  for (const char* json : {"stick.json", "stick-38.json"}) {
    SCOPED_TRACE(json);
    Posed p(json);
    ASSERT_TRUE(p.data);
    p.Pose();
    // hand: at the arm's tip, the arm turned 90° on the hip at (0, 10).
    EXPECT_NEAR(p.B("hand").worldX, 0, kTol);
    EXPECT_NEAR(p.B("hand").worldY, 30, kTol);
    // head: a 10 × 10 quad 5 along the hand, corners bottom-left, top-left, top-right, bottom-right.
    p.ExpectVertices("head", {5, 30, -5, 30, -5, 40, 5, 40});
    // body: weighted on hip and arm, bound so that the set-up pose gives a 10 × 10 square.
    p.ExpectVertices("body", {-5, 5, -5, 15, 5, 15, 5, 5});
    // Mesh texture coordinates over the 64 × 32 page, region at (16, 0) of 32 × 16.
    const DrawBatch& body = p.Batch("body");
    EXPECT_FLOAT_EQ(p.geometry.uvs[body.firstVertex * 2 + 0], 0.25f);
    EXPECT_FLOAT_EQ(p.geometry.uvs[body.firstVertex * 2 + 1], 0.5f);
    EXPECT_FLOAT_EQ(p.geometry.uvs[body.firstVertex * 2 + 4], 0.75f);
    EXPECT_FLOAT_EQ(p.geometry.uvs[body.firstVertex * 2 + 5], 0.0f);
    // Draw order of the set-up pose.
    ASSERT_EQ(p.geometry.batches.size(), 2u);
    EXPECT_EQ(p.geometry.batches[0].slot, p.data->FindSlot("body"));
    float minX, minY, maxX, maxY;
    ASSERT_TRUE(p.geometry.Bounds(minX, minY, maxX, maxY));
    EXPECT_NEAR(minX, -5, kTol);
    EXPECT_NEAR(minY, 5, kTol);
    EXPECT_NEAR(maxX, 5, kTol);
    EXPECT_NEAR(maxY, 40, kTol);
  }
}

TEST(SpinePose, SampledKeysMatchHandValuesForEachCurveKind) {
  Posed p("stick.json");
  ASSERT_TRUE(p.data);
  struct Case {
    float time;
    float armRotation;  // linear to 1 s, then stepped
    float hipY;         // bezier with control times at the thirds: 10 s² (3 - 2 s)
    float handScaleX, handScaleY;
    float headGreen;
  };
  const Case cases[] = {
      {0.25f, 90 + 22.5f, 1.5625f, 1.25f, 0.9375f, 0.875f},
      {0.5f, 90 + 45, 5, 1.5f, 0.875f, 0.75f},
      {1.0f, 180, 10, 2, 0.75f, 0.5f},
      {1.5f, 180, 10, 2.5f, 0.625f, 0.25f},  // stepped: holds 90 until 2 s
      {2.0f, 90, 10, 3, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    p.At("swing", c.time);
    EXPECT_NEAR(p.B("arm").rotation, c.armRotation, kTol);
    EXPECT_NEAR(p.B("hip").y, 10 + c.hipY, kTol);
    EXPECT_NEAR(p.B("hand").scaleX, c.handScaleX, kTol);
    EXPECT_NEAR(p.B("hand").scaleY, c.handScaleY, kTol);
    EXPECT_NEAR(p.skeleton->Slots()[1].color.g, c.headGreen, kTol);
  }
}

TEST(SpinePose, WeightedMeshFollowsBothBonesAndItsDeformKeys) {
  Posed p("stick.json");
  ASSERT_TRUE(p.data);
  p.At("swing", 0.5f);
  // hip at (0, 15); arm turned 135° in the world. Vertex 1 is half hip (-5, 5) moved by half
  // of the deform key (2, 4), half arm (5, 5).
  const float c135 = std::cos(135 * 3.14159265f / 180), s135 = std::sin(135 * 3.14159265f / 180);
  float hipX = -5 + 1, hipY = 15 + 5 + 2;
  float armX = 5 * c135 - 5 * s135, armY = 15 + 5 * s135 + 5 * c135;
  const DrawBatch& body = p.Batch("body");
  EXPECT_NEAR(p.geometry.positions[body.firstVertex * 2 + 2], (hipX + armX) / 2, kTol);
  EXPECT_NEAR(p.geometry.positions[body.firstVertex * 2 + 3], (hipY + armY) / 2, kTol);
  // Vertex 2 rides on the arm alone: (5, -5) turned 135° about (0, 15).
  EXPECT_NEAR(p.geometry.positions[body.firstVertex * 2 + 4], 5 * c135 + 5 * s135, kTol);
  EXPECT_NEAR(p.geometry.positions[body.firstVertex * 2 + 5], 15 + 5 * s135 - 5 * c135, kTol);
}

TEST(SpinePose, AttachmentAndDrawOrderKeysSwitchAtTheirTimes) {
  Posed p("stick.json");
  ASSERT_TRUE(p.data);
  p.At("swing", 0.75f);
  EXPECT_EQ(p.skeleton->Slots()[1].attachment->name, "head");
  EXPECT_EQ(p.geometry.batches[0].slot, 0);
  p.At("swing", 1.5f);
  EXPECT_EQ(p.skeleton->Slots()[1].attachment->name, "head2");
  EXPECT_EQ(p.geometry.batches[0].slot, 1);  // body moved one place back
  EXPECT_EQ(p.geometry.batches[1].slot, 0);
}

TEST(SpinePose, Format38ReadsItsOwnKeysAndTurnsTheShorterWay) {
  Posed p("stick-38.json");
  ASSERT_TRUE(p.data);
  p.At("swing", 0.5f);
  // 0 to 270 in 3.8 goes the shorter way, through -45 at the half.
  EXPECT_NEAR(WrapDegrees(p.B("arm").rotation), 90 - 45, kTol);
  // One bezier per key over the progress: same smoothstep as the 4.x fixture.
  EXPECT_NEAR(p.B("hip").y, 15, kTol);
  EXPECT_NEAR(p.skeleton->Slots()[1].color.a, 1, kTol);  // stepped colour
  // hand does not inherit scale ("noScale"), and its parent has none either.
  EXPECT_NEAR(std::hypot(p.B("hand").a, p.B("hand").c), 1, kTol);
}

TEST(SpinePose, SkinsReplaceAttachmentsAndFallBackToTheDefaultSkin) {
  Posed p("stick.json");
  ASSERT_TRUE(p.data);
  p.skeleton->SetSkin("small");
  p.skeleton->SetSlotsToSetupPose();
  p.Pose();
  // The small skin's head: 4 × 4 at 5 along the hand, green; the body comes from the default skin.
  p.ExpectVertices("head", {2, 33, -2, 33, -2, 37, 2, 37});
  const DrawBatch& head = p.Batch("head");
  EXPECT_FLOAT_EQ(head.color.r, 0);
  EXPECT_FLOAT_EQ(head.color.g, 1);
  p.ExpectVertices("body", {-5, 5, -5, 15, 5, 15, 5, 5});
  EXPECT_THROW(p.skeleton->SetSkin("missing"), std::invalid_argument);
  EXPECT_EQ(p.skeleton->GetSkin()->name, "small");
}

// A parent turned 90° and scaled 2 (and once reflected in y), a child 10 along it.
std::shared_ptr<SkeletonData> InheritRig(const std::string& mode, float parentScaleY) {
  std::string json = R"({"skeleton":{"spine":"4.1.00"},"bones":[{"name":"root"},
    {"name":"p","parent":"root","rotation":90,"scaleX":2,"scaleY":)" +
                     std::to_string(parentScaleY) + R"(},
    {"name":"c","parent":"p","x":10,"inherit":")" + mode + R"("}]})";
  return SkeletonJson::Read(json, {});
}

TEST(SpinePose, InheritanceModesTakeOnTheirPartsOfTheParent) {
  struct Case {
    const char* mode;
    float parentScaleY;
    float a, b, c, d;
  };
  const Case cases[] = {
      {"normal", 2, 0, -2, 2, 0},
      {"onlyTranslation", 2, 1, 0, 0, 1},
      {"noRotationOrReflection", 2, 2, 0, 0, 2},
      {"noScale", 2, 0, -1, 1, 0},
      {"noScaleOrReflection", 2, 0, -1, 1, 0},
      {"normal", -2, 0, 2, 2, 0},
      {"noRotationOrReflection", -2, 2, 0, 0, 2},
      {"noScale", -2, 0, 1, 1, 0},
      {"noScaleOrReflection", -2, 0, -1, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.mode) + " " + std::to_string(k.parentScaleY));
    auto data = InheritRig(k.mode, k.parentScaleY);
    ASSERT_TRUE(data);
    Skeleton s(data);
    s.UpdateWorldTransform();
    const Bone& c = s.Bones()[2];
    EXPECT_NEAR(c.worldX, 0, kTol);  // translation always follows the parent: (0, 20)
    EXPECT_NEAR(c.worldY, 20, kTol);
    EXPECT_NEAR(c.a, k.a, kTol);
    EXPECT_NEAR(c.b, k.b, kTol);
    EXPECT_NEAR(c.c, k.c, kTol);
    EXPECT_NEAR(c.d, k.d, kTol);
  }
}

std::shared_ptr<SkeletonData> IkRig(const std::string& bones, bool bendPositive, float targetX, float targetY,
                                    float mix = 1) {
  std::string json = R"({"skeleton":{"spine":"4.2.00"},"bones":[{"name":"root"},
    {"name":"upper","parent":"root","length":10},{"name":"lower","parent":"upper","x":10,"length":10},
    {"name":"goal","parent":"root","x":)" + std::to_string(targetX) + R"(,"y":)" + std::to_string(targetY) + R"(}],
    "ik":[{"name":"reach","bones":[)" + bones + R"(],"target":"goal","mix":)" + std::to_string(mix) +
                     R"(,"bendPositive":)" + (bendPositive ? "true" : "false") + "}]}";
  return SkeletonJson::Read(json, {});
}

TEST(SpinePose, IkBendsAsComputed) {
  struct Case {
    const char* bones;
    bool bendPositive;
    float tx, ty, mix;
    float upper, lower;  // applied rotations
  };
  // Two 10-long bones reaching (10, 10): the elbow is at (10, 0) bending positively, at (0, 10)
  // the other way. One bone just points at its target. Half a mix is half the turn.
  const Case cases[] = {
      {R"("upper","lower")", true, 10, 10, 1, 0, 90},
      {R"("upper","lower")", false, 10, 10, 1, 90, -90},
      {R"("upper")", true, 0, 10, 1, 90, 0},
      {R"("upper")", true, 0, 10, 0.5f, 45, 0},
      {R"("upper","lower")", true, 40, 0, 1, 0, 0},  // out of reach: straight at it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.bones) + (k.bendPositive ? " +" : " -") + " mix " + std::to_string(k.mix));
    auto data = IkRig(k.bones, k.bendPositive, k.tx, k.ty, k.mix);
    ASSERT_TRUE(data);
    Skeleton s(data);
    s.UpdateWorldTransform();
    EXPECT_NEAR(WrapDegrees(s.Bones()[1].arotation), k.upper, kTol);
    EXPECT_NEAR(WrapDegrees(s.Bones()[2].arotation), k.lower, kTol);
    EXPECT_NEAR(s.Bones()[1].rotation, 0, kTol);  // the local pose is left alone
  }
  // And the world: the lower bone's tip reaches the goal.
  auto data = IkRig(R"("upper","lower")", true, 12, 5);
  Skeleton s(data);
  s.UpdateWorldTransform();
  float tipX, tipY;
  s.Bones()[2].LocalToWorld(10, 0, tipX, tipY);
  EXPECT_NEAR(tipX, 12, kTol);
  EXPECT_NEAR(tipY, 5, kTol);
}

TEST(SpinePose, TransformConstraintCopiesTheTargetsWorldRotationAndPosition) {
  const char* json = R"({"skeleton":{"spine":"4.0.64"},"bones":[{"name":"root"},
    {"name":"follower","parent":"root","x":5},{"name":"leader","parent":"root","x":20,"y":10,"rotation":30},
    {"name":"child","parent":"follower","x":10}],
    "transform":[{"name":"copy","bones":["follower"],"target":"leader","rotation":10,"mixRotate":0.5,
      "mixX":1,"mixScaleX":0,"mixShearY":0}]})";
  auto data = SkeletonJson::Read(json, {});
  ASSERT_TRUE(data);
  Skeleton s(data);
  s.UpdateWorldTransform();
  const Bone& f = s.Bones()[1];
  EXPECT_NEAR(f.WorldRotationX(), 20, kTol);  // half way to 30 + 10
  EXPECT_NEAR(f.worldX, 20, kTol);
  EXPECT_NEAR(f.worldY, 10, kTol);
  // Children follow the constrained bone.
  const Bone& c = s.Bones()[3];
  EXPECT_NEAR(c.worldX, 20 + 10 * std::cos(20 * 3.14159265f / 180), kTol);
  EXPECT_NEAR(c.worldY, 10 + 10 * std::sin(20 * 3.14159265f / 180), kTol);
}

}  // namespace

namespace {

TEST(SpinePose, LinkedMeshSharesItsParentsShapeAndDeformKeys) {
  // An unweighted 2-vertex-wide strip in the default skin and, in skin "alt", a linked mesh on
  // it drawing the head region; the deform keys of the parent move the linked mesh too.
  const char* json = R"({"skeleton":{"spine":"4.2.00"},"bones":[{"name":"root"}],
    "slots":[{"name":"s","bone":"root","attachment":"strip"}],
    "skins":[{"name":"default","attachments":{"s":{"strip":{"type":"mesh","path":"body","uvs":[0,1,0,0,1,0,1,1],
        "triangles":[0,1,2,2,3,0],"vertices":[0,0,0,10,10,10,10,0]}}}},
      {"name":"alt","attachments":{"s":{"strip":{"type":"linkedmesh","path":"head","parent":"strip","skin":"default"}}}}],
    "animations":{"bend":{"attachments":{"default":{"s":{"strip":{"deform":[{"offset":4,"vertices":[3,0]}]}}}}}}})";
  auto data = SkeletonJson::Read(json, {testing_spine::StickAtlas()});
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  skeleton.SetSkin("alt");
  skeleton.SetSlotsToSetupPose();
  const auto* linked = static_cast<const MeshAttachment*>(skeleton.Slots()[0].attachment);
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->region->name, "head");
  EXPECT_EQ(linked->vertexCount, 4);
  // head is the 16 × 16 region at the page's corner: uv (1, 0) of the image is (0.25, 0).
  EXPECT_FLOAT_EQ(linked->uvs[4], 0.25f);
  EXPECT_FLOAT_EQ(linked->uvs[5], 0.0f);
  AnimationState state(data);
  state.SetAnimation(0, "bend", false);
  state.Apply(skeleton);
  skeleton.UpdateWorldTransform();
  SkeletonGeometry g;
  g.Build(skeleton);
  ASSERT_EQ(g.batches.size(), 1u);
  EXPECT_NEAR(g.positions[4], 13, kTol);  // vertex 2 moved 3 right
  EXPECT_NEAR(g.positions[5], 10, kTol);
}

}  // namespace
