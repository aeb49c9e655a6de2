// The node description records: stored names, members in stored order, constructor defaults.
#include "player/model/nodes/NodeDescriptionTypes.h"

#include <gtest/gtest.h>

#include "base/TypeRegistry.h"
#include "player/model/MissingDescription.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/AnimationNodeDescription.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "player/model/nodes/LegacyNodeDescriptions.h"
#include "player/model/nodes/ParticlesNodeDescription.h"
#include "player/model/nodes/SequenceNodeDescription.h"
#include "player/model/nodes/TextNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/model/nodes/VariantsNodeDescription.h"
#include "player/model/nodes/VideoNodeDescription.h"

namespace {

using namespace Corvanta::Player;

// Fills the shared global registry with the node description types only, and empties it on both
// sides of a test so that neither earlier nor later suites affect the result.
class NodeDescriptionTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    base::TypeRegistry::Global().Reset();
    Scene2DNodes::RegisterNodeDescriptionTypes();
  }
  void TearDown() override { base::TypeRegistry::Global().Reset(); }
};

// Keeps the order of Members(), so the comparison covers order as well as names. For two members
// the result grows from "influence" to "influence,name".
std::string Members(const base::TypeInfo& t) {
  std::string out;
  for (const auto& m : t.Members()) out += (out.empty() ? "" : ",") + m.name;
  return out;
}

// Looks up each listed name and compares its members. The check runs from the table to the
// registry, so a type registered beyond these rows does not fail it.
TEST_F(NodeDescriptionTypes, NodeDescriptions_StoredNamesAndMembers) {
  struct Row {
    const char* name;
    const char* members;
  } rows[] = {
      {"Corvanta.Player.Scene2D.NodeDescription", "id"},
      {"Corvanta.Player.Scene2D.LayerDescription", "influence,name"},
      {"Corvanta.Player.Scene2D.MissingDescription", "id"},
      {"Corvanta.Player.Scene2DNodes.TransformNode+Description", "children,id,scale,x,y"},
      {"Corvanta.Player.Scene2DNodes.TextNode+Description", "a,alignment,b,fontSize,g,id,layer,r,text,variable"},
      {"Corvanta.Player.Scene2DNodes.AnchorNode+Description", "id,layer,scale,x,y"},
      {"Corvanta.Player.Scene2DNodes.SpineNode+Description", "animation,atlasPath,id,layer,path,skin"},
      {"Corvanta.Player.Scene2DNodes.SpineSkinNode+Description", "id,skin,spineID"},
      {"Corvanta.Player.Scene2DNodes.AnimationNode+Description", "animation,id,loop,mix,speed,targetID,track,weight"},
      {"Corvanta.Player.Scene2DNodes.ImageNode+Description", "a,b,blendMode,g,h,id,layer,path,r,w,x,y"},
      {"Corvanta.Player.Scene2DNodes.ImageScrollNode+Description",
       "a,b,blendMode,g,h,id,layer,path,perspx,perspy,r,scalex,scaley,speedx,speedy,w,x,y"},
      {"Corvanta.Player.Scene2DNodes.SequenceNode+Description", "frames,id,loop"},
      {"Corvanta.Player.Scene2DNodes.SequenceNode+Frame", "delay,node"},
      {"Corvanta.Player.Scene2DNodes.VariantsNode+Description", "id,name,values"},
      {"Corvanta.Player.Scene2DNodes.VideoNode+Description", "a,b,g,h,id,layer,loop,path,r,separateAlpha,w,x,y"},
      {"Corvanta.Player.Scene2DNodes.ParticlesNode+Description", "atlasPath,emitter,id,layer,path,rotation,scale,x,y"},
      {"Corvanta.Player.Scene2DNodes.Legacy.BreathNode+Description",
       "heightmap,id,speedA,speedB,speedG,speedR,target,weightAX,weightAY,weightBX,weightBY,weightGX,weightGY,"
       "weightRX,weightRY"},
      {"Corvanta.Player.Scene2DNodes.Legacy.CameraAlphaNode+Description",
       "id,scaleAlphaFrom,scaleAlphaTo,scaleFrom,scaleTo,targets"},
  };
  for (const auto& row : rows) {
    const base::TypeInfo* t = base::TypeRegistry::Global().Find(row.name);
    // Fatal because t is dereferenced next. The stored name is streamed into the message, as the
    // failure text would not otherwise tell the rows apart.
    ASSERT_NE(t, nullptr) << row.name;
    EXPECT_EQ(Members(*t), row.members) << row.name;
  }
}

// Builds each description directly and checks its starting values. Several checks use a sum or a
// product to cover a group of numbers at once: four channels at 1 add up to 4.
TEST_F(NodeDescriptionTypes, NodeDescriptions_Defaults) {
  Scene2DNodes::TextNodeDescription text;
  EXPECT_EQ(text.fontSize, 16);
  EXPECT_EQ(text.alignment, Scene2DNodes::TextAlignment::Center);
  EXPECT_EQ(text.r + text.g + text.b, 0);
  EXPECT_EQ(text.a, 1);
  // Each operand tests whether a value is present, so an empty string in any of the three would
  // fail here.
  EXPECT_FALSE(text.text || text.layer || text.variable);
  Scene2DNodes::AnchorNodeDescription anchor;
  EXPECT_EQ(anchor.scale, 1);
  Scene2DNodes::AnimationNodeDescription track;
  EXPECT_EQ(track.track, 0);
  EXPECT_EQ(track.weight, 1);
  EXPECT_EQ(track.speed, 1);
  EXPECT_EQ(track.mix, 0);
  // Animation tracks and sequences loop by default, whereas the video description further down
  // does not.
  EXPECT_TRUE(track.loop);
  Scene2DNodes::TransformNodeDescription group;
  EXPECT_EQ(group.scale, 1);
  // A new group has no child list at all, so code that walks children must allow for its absence.
  // AddChild has to create the list on first use, which the size of 1 afterwards confirms.
  EXPECT_FALSE(group.children);
  group.AddChild(std::make_shared<Scene2D::NodeDescription>());
  ASSERT_TRUE(group.children);
  EXPECT_EQ(group.children->size(), 1u);
  // A fresh description gets a GUID; a missing one keeps the id it stands in for.
  EXPECT_EQ(base::OrEmpty(group.id).size(), 36u);
  // The constructor takes the id as an argument, so here the id is the given "bg" and not a
  // generated 36-character one.
  EXPECT_EQ(Scene2D::MissingDescription("bg").id, "bg");
  Scene2DNodes::ImageNodeDescription image;
  EXPECT_EQ(image.r + image.g + image.b + image.a, 4);
  EXPECT_EQ(image.blendMode, Scene2DNodes::BlendMode::Normal);
  Scene2DNodes::ImageScrollNodeDescription scroll;
  // Scale factors start at 1 in both directions, so an untouched scroll description shows its
  // texture unscaled.
  EXPECT_EQ(scroll.scalex * scroll.scaley, 1);
  Scene2DNodes::SequenceNodeDescription sequence;
  EXPECT_TRUE(sequence.loop);
  // Unlike the children of a group, the frame list exists from the start and is merely empty. The
  // pointer-like check comes first because the next line looks inside it.
  ASSERT_TRUE(sequence.frames);
  EXPECT_TRUE(sequence.frames->empty());
  Scene2DNodes::VariantsNodeDescription variants;
  // As with frames, values is present on a new object and can be used without creating it first.
  ASSERT_TRUE(variants.values);
  Scene2DNodes::ParticlesNodeDescription particles;
  EXPECT_EQ(particles.scale, 1);
  EXPECT_EQ(particles.x + particles.y + particles.rotation, 0);
  EXPECT_FALSE(particles.path || particles.atlasPath || particles.emitter || particles.layer);
  Scene2DNodes::Legacy::BreathNodeDescription breath;
  // The four channel speeds start at 1 while the tested weight starts at 0.
  EXPECT_EQ(breath.speedR + breath.speedG + breath.speedB + breath.speedA, 4);
  EXPECT_EQ(breath.weightRX, 0);
  Scene2DNodes::VideoNodeDescription video;
  EXPECT_FALSE(video.loop || video.path || video.layer);
  // Width and height start at 0, so a video has no size of its own until the description sets one.
  EXPECT_EQ(video.x + video.y + video.w + video.h, 0);
  EXPECT_EQ(video.r + video.g + video.b + video.a, 4);
  EXPECT_EQ(video.separateAlpha, Scene2DNodes::SeparateAlpha::Interleaved);
}

}  // namespace
