// The armature runtime on small rigs whose poses are worked out by hand (tests/fixtures/
// dragonbones/): set-up pose, weighted skinning, the key kinds, seeking, play counts, display
// and colour keys, skins, IK, and data that is damaged or of the wrong version.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "player/nodes/dragonbones/Armature.h"

namespace Corvanta::Player::DragonBones {
namespace {

using Json = nlohmann::json;

// The parse is told not to throw, so a missing or broken file gives a discarded value. EXPECT_TRUE
// does not stop the caller, but the failure names the file.
Json Fixture(const std::string& name) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/dragonbones/" + name);
  EXPECT_TRUE(in) << name;
  return Json::parse(in, nullptr, false);
}

// Keeps the factory beside the armature built from it. A constructor cannot use ASSERT_*, so a
// failed parse is only recorded and the armature may be null, which is why tests assert it before
// relying on it.
struct Rig {
  Factory factory;
  std::shared_ptr<Armature> armature;
  explicit Rig(const std::string& ske = "hero_ske.json", const std::string& armatureName = "hero") {
    std::string error;
    EXPECT_TRUE(factory.ParseDragonBonesData(Fixture(ske), "rig", error)) << error;
    // The other rig is checked through its bones alone, so it is built with no atlas.
    if (ske == "hero_ske.json") {
      EXPECT_TRUE(factory.ParseTextureAtlasData(Fixture("hero_tex.json"), "rig", error)) << error;
    }
    armature = factory.BuildArmature(armatureName, "rig");
  }
};

// Positions and uvs are interleaved x, y pairs: vertex 2 sits at indices 4 and 5 and needs a list
// of at least 6. The ASSERT leaves only this helper, so the calling test goes on after a short
// list.
void ExpectPoint(const std::vector<float>& xy, std::size_t vertex, float x, float y, const char* what) {
  ASSERT_GE(xy.size(), 2 * vertex + 2) << what;
  EXPECT_NEAR(xy[2 * vertex], x, 1e-3f) << what << " x of vertex " << vertex;
  EXPECT_NEAR(xy[2 * vertex + 1], y, 1e-3f) << what << " y of vertex " << vertex;
}

// The result points into the list passed in, so it is good only while that list is unchanged; look
// the item up again after each new BuildDrawList. Null means the slot draws nothing.
const DrawItem* ItemOf(const std::vector<DrawItem>& list, Armature& a, const std::string& slot) {
  for (const auto& item : list)
    if (a.slots()[static_cast<std::size_t>(item.slot)].name() == slot) return &item;
  return nullptr;
}

TEST(DragonBones_Runtime, SetupPoseFlipsIntoYUpAndSkinsTheWeightedMesh) {
  Rig rig;
  ASSERT_TRUE(rig.armature);
  Armature& a = *rig.armature;
  // arm: at (10, 0), turned 90 degrees clockwise on screen, which is -90 degrees y-up.
  EXPECT_NEAR(a.FindBone("arm")->globalRotation(), -1.5707964f, 1e-5f);
  // The hand lies 5 along the arm's own x axis. Turned by -90 degrees that axis points down, so
  // (10, 0) becomes (10, -5).
  EXPECT_NEAR(a.FindBone("hand")->globalX(), 10, 1e-4f);
  EXPECT_NEAR(a.FindBone("hand")->globalY(), -5, 1e-4f);

  const auto& list = a.BuildDrawList();
  ASSERT_EQ(list.size(), 3u) << "body, cape and hand show";
  const DrawItem* cape = ItemOf(list, a, "cape");
  ASSERT_TRUE(cape);
  // Bound at the set-up pose, the skinned mesh is the mesh itself.
  ExpectPoint(cape->positions, 0, 0, 0, "cape");
  ExpectPoint(cape->positions, 1, 10, -10, "cape");
  ExpectPoint(cape->positions, 2, 0, -10, "cape");
  EXPECT_EQ(cape->indices, (std::vector<std::uint16_t>{0, 1, 2}));
  // Mesh uvs map into the region (32..48, 0..16 of a 64 x 32 atlas), v up.
  ExpectPoint(cape->uvs, 1, 48.0f / 64, 1.0f, "cape uv");
  // Atlas y counts down from the top while v counts up, so the region's lower edge at y 16 of 32
  // becomes 1 - 0.5 = 0.5.
  ExpectPoint(cape->uvs, 2, 32.0f / 64, 1.0f - 16.0f / 32, "cape uv");

  const DrawItem* hand = ItemOf(list, a, "hand");
  ASSERT_TRUE(hand);
  // The 4 x 4 fist centred on the hand bone, turned with it: its top-left corner (-2, 2) lands
  // at (10, -5) + (2, 2).
  ExpectPoint(hand->positions, 0, 12, -3, "fist");
  // The uvs do not turn with the bone: corner 0 stays the region's top-left at (20, 0), and corner
  // 3 its bottom-right at (24, 4), where v is 1 - 0.125 = 0.875.
  ExpectPoint(hand->uvs, 0, 20.0f / 64, 1.0f, "fist uv");
  ExpectPoint(hand->uvs, 3, 24.0f / 64, 1.0f - 4.0f / 32, "fist uv");
}

TEST(DragonBones_Runtime, AnimatedPoseSkinsTheMeshWithTheBones) {
  Rig rig;
  Armature& a = *rig.armature;
  AnimationState* wave = a.Play("wave");
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->playTimes(), 0) << "as authored: endless";
  EXPECT_FLOAT_EQ(wave->totalTime(), 2.0f) << "20 frames at 10 per second";
  a.AdvanceTime(1.0f);  // half way: the arm has turned 45 of its 90 degrees
  // -90 degrees from the set-up pose and -45 from the animation make -135, or -2.3562 radians.
  EXPECT_NEAR(a.FindBone("arm")->globalRotation(), -2.3561945f, 1e-4f);
  // 5 units at -135 degrees are (-3.5355, -3.5355), added to the arm at (10, 0).
  EXPECT_NEAR(a.FindBone("hand")->globalX(), 6.4644661f, 1e-3f);
  EXPECT_NEAR(a.FindBone("hand")->globalY(), -3.5355339f, 1e-3f);
  const DrawItem* cape = ItemOf(a.BuildDrawList(), a, "cape");
  ASSERT_TRUE(cape);
  ExpectPoint(cape->positions, 0, 0, 0, "cape");
  // This vertex follows the arm alone. Its offset from the arm at binding, (0, -10), turned by a
  // further -45 degrees is (-7.0711, -7.0711), and adding (10, 0) gives the expected point.
  ExpectPoint(cape->positions, 1, 2.9289322f, -7.0710678f, "cape");
  // The root leaves the vertex at (0, -10); the arm turns its offset (-10, -10) to (-14.1421, 0)
  // and so puts it at (-4.1421, 0). Half of each gives (-2.0711, -5).
  ExpectPoint(cape->positions, 2, -2.0710678f, -5.0f, "cape (half root, half arm)");

  // Endless: it wraps.
  a.AdvanceTime(2.0f);
  // 1 s and 2 s more make 3 s, which wraps in a 2 s animation to 1 s, the pose checked above.
  EXPECT_NEAR(a.FindBone("arm")->globalRotation(), -2.3561945f, 1e-4f);
  EXPECT_FALSE(wave->isCompleted());
}

TEST(DragonBones_Runtime, KeyKindsSeekingAndPlayCounts) {
  Rig rig;
  Armature& a = *rig.armature;
  AnimationState* steps = a.Play("steps");
  ASSERT_TRUE(steps);
  // The first key holds 0 until 0.5 s, then x runs evenly from 10 to 20 at 1 s, so 0.75 s gives
  // 15. The times are out of order on purpose of seeking back as well as forward.
  struct Case {
    float seconds;
    float rootX;
  } cases[] = {{0.25f, 0}, {0.75f, 15}, {0.5f, 10}, {0.1f, 0}};
  for (const auto& c : cases) {
    steps->SetCurrentTime(c.seconds);
    // A step of zero applies the pose at the sought time without moving the time on.
    a.AdvanceTime(0);
    EXPECT_NEAR(a.FindBone("root")->globalX(), c.rootX, 1e-4f) << "stepped then linear, at " << c.seconds << " s";
  }

  AnimationState* eased = a.Play("eased");
  eased->SetCurrentTime(0.5f);
  a.AdvanceTime(0);
  EXPECT_NEAR(a.FindBone("root")->globalX(), 50, 1e-2f) << "a symmetric curve passes the middle at the middle";
  eased->SetCurrentTime(0.25f);
  a.AdvanceTime(0);
  // A straight line from 0 through 50 would give 25 here, so a value near 10.58 shows that the
  // curve is applied.
  EXPECT_NEAR(a.FindBone("root")->globalX(), 10.58f, 0.05f) << "and is slow at the start";

  // Played once: completes and holds the last pose; seeking back re-poses.
  AnimationState* once = a.Play("steps", 1);
  // The second argument of Play limits it to one play. The time stops at the 1 s end; wrapping 5 s
  // would land on 0 and show the first pose instead of x 20.
  a.AdvanceTime(5.0f);
  EXPECT_TRUE(once->isCompleted());
  EXPECT_FLOAT_EQ(once->currentTime(), 1.0f);
  EXPECT_NEAR(a.FindBone("root")->globalX(), 20, 1e-4f);
  once->SetCurrentTime(0.5f);
  a.AdvanceTime(0);
  EXPECT_FALSE(once->isCompleted());
  EXPECT_NEAR(a.FindBone("root")->globalX(), 10, 1e-4f);

  EXPECT_EQ(a.Play("no such animation"), nullptr);
  a.Stop();
  // Stop is followed by a zero step, which is what the set-up pose is read after.
  a.AdvanceTime(0);
  EXPECT_NEAR(a.FindBone("root")->globalX(), 0, 1e-6f) << "stopped: the set-up pose";
}

TEST(DragonBones_Runtime, DisplayAndColourKeysAndSkinReplacement) {
  Rig rig;
  Armature& a = *rig.armature;
  Slot* hand = a.FindSlot("hand");
  ASSERT_TRUE(hand);
  // At 10 frames per second, 0.5 s falls exactly on frame 5, where the display key stands.
  a.Play("blink")->SetCurrentTime(0.5f);
  a.AdvanceTime(0);
  EXPECT_EQ(hand->displayIndex(), 1) << "the display key at frame 5";
  EXPECT_NEAR(hand->color().alphaMultiplier, 0.5f, 1e-5f);
  const DrawItem* item = ItemOf(a.BuildDrawList(), a, "hand");
  ASSERT_TRUE(item);
  ExpectPoint(item->uvs, 0, 24.0f / 64, 1.0f, "the open hand's region");
  // No AdvanceTime follows: the next draw list already leaves the slot out.
  hand->SetDisplayIndex(-1);
  EXPECT_EQ(ItemOf(a.BuildDrawList(), a, "hand"), nullptr) << "-1 shows nothing";
  // The animation is stopped before the index goes back to 0, so its display key is not there to
  // set the index again at the AdvanceTime(0) below.
  a.Stop();
  hand->SetDisplayIndex(0);

  // A skin from other data replaces the displays of the slots it names, and its data lives on.
  Json other = Fixture("hero_ske.json");
  // The skin now names only the hand and gives it one display, so index 0, the fist until now,
  // means the open hand.
  other["armature"][0]["skin"][0]["slot"] = Json::parse(R"([{"name": "hand", "display": [{"name": "open"}]}])");
  std::string error;
  std::shared_ptr<const DragonBonesData> skinData = ParseDragonBonesData(other, error);
  ASSERT_TRUE(skinData) << error;
  a.ReplaceSkin(*skinData->armatures[0].DefaultSkin(), skinData);
  // The skin passed above is a reference into this data. With the test's own pointer gone, the
  // lines below work only if ReplaceSkin kept its share of the ownership.
  skinData.reset();
  a.AdvanceTime(0);
  item = ItemOf(a.BuildDrawList(), a, "hand");
  ASSERT_TRUE(item);
  ExpectPoint(item->uvs, 0, 24.0f / 64, 1.0f, "the replaced skin's first display");
  EXPECT_TRUE(ItemOf(a.BuildDrawList(), a, "body")) << "slots the skin does not name keep theirs";
}

TEST(DragonBones_Runtime, TwoBoneIkReachesTheTargetOnTheChosenSide) {
  Rig rig("ik_ske.json", "leg");
  ASSERT_TRUE(rig.armature);
  Armature& a = *rig.armature;
  const Bone* lower = a.FindBone("lower");
  // Target at (10, -10) y-up, both bones 10 long: the knee bends to (0, -10) and the lower bone
  // points straight at the target.
  EXPECT_NEAR(lower->globalX(), 0, 1e-3f);
  // With the upper bone starting at the origin, the mirrored solution would put the knee at (10,
  // 0), equally far from both ends, so this position checks the side as well as the reach.
  EXPECT_NEAR(lower->globalY(), -10, 1e-3f);
  EXPECT_NEAR(lower->globalRotation(), 0, 1e-3f);

  // Played twice through (24 frames at 24 per second each), then complete.
  AnimationState* idle = a.Play("idle");
  EXPECT_EQ(idle->playTimes(), 2);
  a.AdvanceTime(1.5f);
  EXPECT_FALSE(idle->isCompleted());
  // 1.5 s was inside the second play; 2.1 s is past the 2 s that two plays last.
  a.AdvanceTime(0.6f);
  EXPECT_TRUE(idle->isCompleted());
}

TEST(DragonBones_Runtime, DamagedOrUnsupportedDataIsRefusedWithAReason) {
  // The reason is a fragment looked for in the error, so the rest of the wording is free to
  // change. In the mesh rows, index 7 is used with three vertices, and the weights describe one
  // vertex out of three.
  struct Case {
    const char* what;
    const char* json;
    const char* reason;
  } cases[] = {
      {"old version", R"({"version": "4.5", "armature": []})", "not supported"},
      {"not an object", R"([1, 2])", "not an object"},
      {"bone list of the wrong type", R"({"version": "5.5", "armature": [{"bone": 3}]})", "not a list"},
      {"parent after child (or a cycle)",
       R"({"version": "5.5", "armature": [{"bone": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]}]})",
       "parent"},
      {"slot on a missing bone", R"({"version": "5.5", "armature": [{"bone": [{"name": "a"}], "slot": [{"name": "s", "parent": "x"}]}]})",
       "bone"},
      {"mesh index out of range",
       R"({"version": "5.5", "armature": [{"bone": [{"name": "a"}], "slot": [{"name": "s", "parent": "a"}],
          "skin": [{"slot": [{"name": "s", "display": [{"type": "mesh", "vertices": [0,0,1,0,0,1], "uvs": [0,0,1,0,0,1],
          "triangles": [0, 1, 7]}]}]}]}]})",
       "triangle"},
      {"weights past the end",
       R"({"version": "5.5", "armature": [{"bone": [{"name": "a"}], "slot": [{"name": "s", "parent": "a"}],
          "skin": [{"slot": [{"name": "s", "display": [{"type": "mesh", "vertices": [0,0,1,0,0,1], "uvs": [0,0,1,0,0,1],
          "triangles": [0, 1, 2], "weights": [1, 0, 1], "bonePose": [0, 1, 0, 0, 1, 0, 0]}]}]}]}]})",
       "weights"},
      {"huge duration", R"({"version": "5.5", "armature": [{"animation": [{"name": "x", "duration": 1e12}]}]})", "range"},
      {"number of the wrong type", R"({"version": "5.5", "frameRate": "fast"})", "not a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    const Json json = Json::parse(c.json, nullptr, false);
    // Each text has to be well-formed JSON, so that the refusal below comes from the runtime's own
    // checks and not from the parser.
    ASSERT_FALSE(json.is_discarded()) << c.what;
    EXPECT_EQ(ParseDragonBonesData(json, error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(DragonBones_Runtime, FactoryRemovesNamesWithoutDisposingAndTheClockDropsDisposedArmatures) {
  Rig rig;
  ASSERT_TRUE(rig.armature);
  rig.factory.RemoveDragonBonesData("rig");
  rig.factory.RemoveTextureAtlasData("rig");
  EXPECT_EQ(rig.factory.BuildArmature("hero", "rig"), nullptr);
  // The built armature still has its data and atlases.
  rig.armature->AdvanceTime(0);
  EXPECT_EQ(rig.armature->BuildDrawList().size(), 3u);

  WorldClock clock;
  clock.Add(rig.armature);
  rig.armature->Play("wave");
  clock.AdvanceTime(1.0f);
  EXPECT_NEAR(rig.armature->state()->currentTime(), 1.0f, 1e-6f);
  rig.armature->Dispose();
  // The rig still shares ownership of the armature, so it is being disposed, not being freed, that
  // makes the clock drop it during this step.
  clock.AdvanceTime(0);
  EXPECT_EQ(clock.size(), 0u);
}

}  // namespace
}  // namespace Corvanta::Player::DragonBones
