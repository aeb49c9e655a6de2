// Tracks, time scale, looping and mixing of the animation state on the stick rig.
#include "player/nodes/spine/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>

#include "player/nodes/spine/SpineTestRig.h"

using namespace Corvanta::Player::Spine;

namespace {

constexpr float kTol = 1e-3f;

class SpineStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = testing_spine::LoadRig("stick.json");
    ASSERT_TRUE(data);
    skeleton = std::make_unique<Skeleton>(data);
    state = std::make_unique<AnimationState>(data);
  }
  void Pose() {
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
  }
  float Local(const char* bone) const { return skeleton->Bones()[data->FindBone(bone)].rotation; }

  std::shared_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;
  std::unique_ptr<AnimationState> state;
};

TEST_F(SpineStateTest, EntriesAdvanceByTheirTimeScaleAndLoop) {
  auto entry = state->SetAnimation(0, "walk", true);  // 2 s long
  entry->timeScale = 2;
  state->timeScale = 0.5f;
  state->Update(1.5f);
  EXPECT_FLOAT_EQ(entry->trackTime, 1.5f);
  state->Update(1.0f);
  EXPECT_FLOAT_EQ(entry->trackTime, 2.5f);
  EXPECT_NEAR(entry->AnimationTime(), 0.5f, kTol);
  Pose();
  EXPECT_NEAR(skeleton->Bones()[1].x, 2, kTol);  // 8 over 2 s, at 0.5 s
  entry->loop = false;
  EXPECT_FLOAT_EQ(entry->AnimationTime(), 2.0f);  // held at the end
  entry->timeScale = 0;
  state->Update(10);
  EXPECT_FLOAT_EQ(entry->trackTime, 2.5f);
}

TEST_F(SpineStateTest, HalfWayMixIsTheAverageOfTheTwoPoses) {
  state->SetAnimation(0, "a", true);  // arm +40
  auto b = state->SetAnimation(0, "b", true);  // arm +80, hand +20
  b->mixDuration = 1;
  state->Update(0.5f);
  EXPECT_NEAR(b->MixPercent(), 0.5f, kTol);
  Pose();
  EXPECT_NEAR(Local("arm"), 90 + 60, kTol);
  // Keyed by only one of them: half way from the set-up pose.
  EXPECT_NEAR(Local("hand"), 10, kTol);
  // Once the mix is done the old entry goes and b alone poses.
  state->Update(0.6f);
  EXPECT_FALSE(b->MixingFrom());
  Pose();
  EXPECT_NEAR(Local("arm"), 90 + 80, kTol);
  EXPECT_NEAR(Local("hand"), 20, kTol);
}

TEST_F(SpineStateTest, RotationsMixTheShorterWay) {
  state->SetAnimation(0, "c", true);  // +170
  auto d = state->SetAnimation(0, "d", true);  // -170
  d->mixDuration = 2;
  state->Update(1);
  Pose();
  // 90 + 170 = 260 and 90 - 170 = -80 are 20° apart across 270, not 340° across 90.
  EXPECT_NEAR(std::cos((Local("arm") - 270) * 3.14159265f / 180), 1, 1e-5f);
}

TEST_F(SpineStateTest, AHigherTrackOverridesTheLowerOne) {
  state->SetAnimation(0, "a", true);
  state->SetAnimation(1, "b", true);
  Pose();
  EXPECT_NEAR(Local("arm"), 90 + 80, kTol);
  EXPECT_NEAR(Local("hand"), 20, kTol);
  auto tracks = state->Tracks();
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0]->TrackIndex(), 0);
  EXPECT_EQ(tracks[1]->TrackIndex(), 1);
  EXPECT_EQ(tracks[1]->GetAnimation().name, "b");
  // Without track 1, track 0 alone poses; what only b keyed stays where it is until set up.
  state->ClearTrack(1);
  Pose();
  EXPECT_NEAR(Local("arm"), 90 + 40, kTol);
}

TEST_F(SpineStateTest, AReplacedAnimationsPropertiesReturnToTheSetupPose) {
  state->SetAnimation(0, "b", true);
  Pose();
  EXPECT_NEAR(Local("hand"), 20, kTol);
  state->SetAnimation(0, "a", true);  // no mix
  state->Update(0);
  Pose();
  EXPECT_NEAR(Local("hand"), 0, kTol);
  EXPECT_NEAR(Local("arm"), 90 + 40, kTol);
}

TEST_F(SpineStateTest, BadNamesAndTracksAreArgumentErrors) {
  EXPECT_THROW(state->SetAnimation(0, "missing", true), std::invalid_argument);
  EXPECT_THROW(state->SetAnimation(-1, "a", true), std::invalid_argument);
  EXPECT_THROW(state->SetAnimation(2000000000, "a", true), std::invalid_argument);
  EXPECT_TRUE(state->Tracks().empty());
}

TEST_F(SpineStateTest, ClearTracksLeavesThePose) {
  state->SetAnimation(0, "a", true);
  Pose();
  state->ClearTracks();
  Pose();
  EXPECT_TRUE(state->Tracks().empty());
  EXPECT_NEAR(Local("arm"), 90 + 40, kTol);
  skeleton->SetToSetupPose();
  EXPECT_NEAR(Local("arm"), 90, kTol);
}

}  // namespace
