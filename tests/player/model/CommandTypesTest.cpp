/*
 * Checks what the global type registry says about chapters and commands after RegisterCommandTypes
 * has filled it. A fixed table of stored names and member lists is compared with the registry in
 * both directions, so it acts as the reference for the stored format. The other tests use the same
 * registry entries to create objects, to set and read members by name, and to walk a whole chapter
 * from its root down to a nested colour. Constructor defaults are checked on plain C++ objects,
 * without going through the registry.
 */
#include "player/model/commands/CommandTypes.h"

#include <gtest/gtest.h>

#include <set>

#include "base/TypeRegistry.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/QTE/Rythm.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/Scene2D/SetObjectColor.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/commands/SceneTransition/Fade.h"
#include "player/model/commands/UI/Choice.h"

namespace {

using namespace Corvanta::Player;

// The registry is one global object, so it is emptied before registration and again after each
// test. The first reset matters for the exact set comparison of creatable classes, which would
// fail on types left behind by another suite in the same process. The second keeps these types out
// of the tests that run next.
class CommandTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    base::TypeRegistry::Global().Reset();
    Commands::RegisterCommandTypes();
  }
  void TearDown() override { base::TypeRegistry::Global().Reset(); }
};

// 36 characters: lower-case hex in groups of 8-4-4-4-12.
bool IsGuidText(const std::string& s) {
  // The length is checked first because the dash positions below hold only for the full form: 32
  // hex digits and 4 dashes make 36.
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = s[i];
    // At positions 8, 13, 18 and 23 only a dash passes, and everywhere else only a digit or a to
    // f. An upper-case digit such as 'A' is therefore rejected, as is a dash at position 9.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// One expected class. A "+" in the stored name separates a nested class from the class around it,
// as in "Corvanta.Player.Chapter+CommandState".
struct Row {
  const char* storedName;
  // Compared as one string, so order, spelling and the absence of spaces all count. UI.Choice
  // shows the two sorted runs: the fields "condition,id,nextID,startTime" come first, then the
  // properties "purchaseID,text", which is why purchaseID follows startTime.
  const char* members;  // stored order, comma-separated
};

// Every class a chapter image can hold, with its members in stored order: fields (own and
// inherited) sorted by name, then read-write properties sorted by name.
const Row kConcrete[] = {
    {"Corvanta.Player.Chapter", "id,states"},
    {"Corvanta.Player.Chapter+CommandState", "commands,id"},
    {"Corvanta.Player.Command", "id,startTime"},
    {"Corvanta.Player.Commands.Audio.PlayAmbient", "fadeTime,id,name,startTime"},
    {"Corvanta.Player.Commands.Audio.PlayBGM", "fadeTime,id,name,startTime"},
    {"Corvanta.Player.Commands.Audio.PlaySFX", "id,name,startTime"},
    {"Corvanta.Player.Commands.Audio.PlayVoice", "id,name,startTime"},
    {"Corvanta.Player.Commands.Audio.StopAllSFX", "id,name,startTime"},
    {"Corvanta.Player.Commands.Audio.StopAllVoices", "id,name,startTime"},
    {"Corvanta.Player.Commands.Audio.StopAmbient", "fadeTime,id,startTime"},
    {"Corvanta.Player.Commands.Audio.StopBGM", "fadeTime,id,startTime"},
    {"Corvanta.Player.Commands.Condition", "condition,elseID,id,nextID,startTime"},
    {"Corvanta.Player.Commands.Content", "id,speaker,startTime,text"},
    {"Corvanta.Player.Commands.Experimental.TextBoxLeftMargin", "id,startTime,value"},
    {"Corvanta.Player.Commands.Expression", "expression,id,startTime"},
    {"Corvanta.Player.Commands.Jump", "id,nextID,startTime"},
    {"Corvanta.Player.Commands.QTE.Count", "count,failID,id,nextID,startTime,time"},
    {"Corvanta.Player.Commands.QTE.Rythm", "bkgImg,failID,frameColor,frameFailColor,framePassColor,frames,height,id,markImg,markX,nextID,speed,startTime,width"},
    {"Corvanta.Player.Commands.QTE.Rythm+Color", "a,b,g,r"},
    {"Corvanta.Player.Commands.Scene2D.AddObject", "condition,descriptionID,id,objectID,startTime"},
    {"Corvanta.Player.Commands.Scene2D.AnimateObject", "animation,id,objectID,startTime,time"},
    {"Corvanta.Player.Commands.Scene2D.CameraColor", "b,g,id,layers,r,saturation,startTime,time"},
    {"Corvanta.Player.Commands.Scene2D.CameraFollow", "anchor,id,startTime,targetID,time"},
    {"Corvanta.Player.Commands.Scene2D.FlipObject", "id,objectID,startTime"},
    {"Corvanta.Player.Commands.Scene2D.FollowObject", "anchor,id,objectID,startTime,targetID,time"},
    {"Corvanta.Player.Commands.Scene2D.MoveCameraID", "anchor,easing,id,startTime,targetID,time"},
    {"Corvanta.Player.Commands.Scene2D.MoveCameraIDS", "anchor,easing,id,scale,startTime,targetID,time"},
    {"Corvanta.Player.Commands.Scene2D.MoveCameraXY", "easing,id,scale,startTime,time,x,y"},
    {"Corvanta.Player.Commands.Scene2D.MoveObjectID", "anchor,easing,id,objectID,startTime,targetID,time"},
    {"Corvanta.Player.Commands.Scene2D.MoveObjectXY", "easing,id,objectID,scale,startTime,time,x,y"},
    {"Corvanta.Player.Commands.Scene2D.ObjectTransition", "id,objectID,outTransition,startTime,time,type"},
    {"Corvanta.Player.Commands.Scene2D.Particles", "atlasPath,emitter,id,layer,path,rotation,scale,startTime,x,y"},
    {"Corvanta.Player.Commands.Scene2D.PushObjectFront", "id,objectID,startTime"},
    {"Corvanta.Player.Commands.Scene2D.RemoveObject", "id,objectID,startTime"},
    {"Corvanta.Player.Commands.Scene2D.SetObjectClickable", "id,nextID,objectID,startTime"},
    {"Corvanta.Player.Commands.Scene2D.SetObjectColor", "b,g,id,objectID,r,saturation,startTime,time"},
    {"Corvanta.Player.Commands.Scene2D.SetObjectVars", "id,objectID,startTime,variables"},
    {"Corvanta.Player.Commands.Scene2D.ShakeCamera", "amountX,amountY,id,layers,startTime,time"},
    {"Corvanta.Player.Commands.Scene2D.Video", "id,layer,path,startTime"},
    {"Corvanta.Player.Commands.SceneTransition.Blend", "easing,id,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.Fade", "b,easing,g,id,r,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.Mask", "easing,id,maskTexture,soft,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.PageCurl", "easing,id,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.Shader", "easing,id,name,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.TransitionCommand", "easing,id,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.WaterDrop", "easing,id,startTime,time"},
    {"Corvanta.Player.Commands.SceneTransition.Zoom", "easing,id,startTime,time"},
    {"Corvanta.Player.Commands.UI.ChapterEnd", "id,startTime"},
    {"Corvanta.Player.Commands.UI.Choice", "condition,id,nextID,startTime,purchaseID,text"},
    {"Corvanta.Player.Commands.UI.EpisodeEnd", "id,startTime"},
    {"Corvanta.Player.Commands.UI.HideText", "id,startTime"},
    {"Corvanta.Player.Commands.UI.JumpToChapter", "chapterId,id,startTime"},
    {"Corvanta.Player.Commands.UI.Popup", "id,startTime,text,title"},
    {"Corvanta.Player.Commands.UI.PopupYesNo", "id,nextNoID,nextYesID,startTime,text,title"},
    {"Corvanta.Player.Commands.UI.PremiumChoice", "condition,id,nextID,startTime,purchaseID,text"},
    {"Corvanta.Player.Commands.UI.Text", "disableTyping,id,speaker,startTime,text"},
    {"Corvanta.Player.Commands.UI.WaitInput", "id,nextID,startTime"},
};

// Joins the names in the order Members() yields them and does not sort, so a wrong registration
// order shows up as a different string. The comma is added only once something is in the result:
// "id", then "id,states". A type without members gives an empty string.
std::string Joined(const base::TypeInfo& t) {
  std::string out;
  for (const auto& m : t.Members()) out += (out.empty() ? "" : ",") + m.name;
  return out;
}

// Goes from the table to the registry first, then back from the registry to the table. Adding,
// renaming or removing a registered class, or changing its members, means changing kConcrete as
// well.
TEST_F(CommandTypes, CommandTypes_EveryConcreteClassWithStoredNameAndMemberOrder) {
  const auto& r = base::TypeRegistry::Global();
  std::set<std::string> expected;
  for (const Row& row : kConcrete) {
    // Adds the class name to any failure inside this iteration, since the assertions themselves do
    // not say which row they belong to.
    SCOPED_TRACE(row.storedName);
    expected.insert(row.storedName);
    const base::TypeInfo* t = r.Find(row.storedName);
    // Has to be fatal, because the lines below dereference t.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FullName(), row.storedName);
    EXPECT_FALSE(t->IsAbstract());
    EXPECT_EQ(Joined(*t), row.members);
    base::ObjectRef made = t->Create();
    ASSERT_TRUE(made);
    // Compares addresses, not names: the created object must carry the very entry it was found
    // under.
    EXPECT_EQ(made.type, t);
  }
  // Nothing else is creatable; the abstract bases are known but have no factory.
  std::set<std::string> creatable, abstract;
  // Both branches of the conditional are lvalues of the same set type, so insert works on the
  // chosen set itself and not on a copy.
  for (const base::TypeInfo* t : r.All()) (t->IsAbstract() ? abstract : creatable).insert(t->FullName());
  EXPECT_EQ(creatable, expected);
  // The parentheses around the set are needed because the preprocessor would otherwise take the
  // commas inside the braces as separators of macro arguments.
  EXPECT_EQ(abstract, (std::set<std::string>{
                          "Corvanta.Player.InteractiveCommand",
                          "Corvanta.Player.MetaCommand",
                          "Corvanta.Player.Commands.Audio.PlayCommand",
                          "Corvanta.Player.Commands.Scene2D.MoveCamera",
                          "Corvanta.Player.Commands.Scene2D.MoveObject",
                      }));
}

// Writes the two properties by member name and reads them through the class's own accessors, then
// reads one back by name. Both routes have to reach the same storage.
TEST_F(CommandTypes, CommandTypes_ChoicePropertiesGoThroughPrivateSlots) {
  const base::TypeInfo* t = base::TypeRegistry::Global().Find("Corvanta.Player.Commands.UI.PremiumChoice");
  ASSERT_NE(t, nullptr);
  base::ObjectRef ref = t->Create();
  ASSERT_TRUE(t->FindMember("text")->isProperty);
  EXPECT_TRUE(t->FindMember("text")->Set(ref.ptr.get(), "Yes"));
  EXPECT_TRUE(t->FindMember("purchaseID")->Set(ref.ptr.get(), "choice_1_2_3"));
  // The object was created as PremiumChoice but is requested as Choice, so the cast must accept a
  // ref whose exact type differs from the requested one.
  auto choice = base::ObjectCast<Commands::UI::Choice>(ref);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->text(), "Yes");
  EXPECT_EQ(choice->purchaseID(), "choice_1_2_3");
  EXPECT_EQ(*t->FindMember("text")->Get(ref.ptr.get()).AsString(), "Yes");
  // A new Choice has no text at all, which is a different state from holding an empty string.
  EXPECT_FALSE(Commands::UI::Choice().text().has_value());
}

// Covers the values a command has before anything is loaded into it. Where a member can be absent,
// the test separates "no value" from "present but empty", as with the chapter's states and the
// variables of SetObjectVars.
TEST_F(CommandTypes, CommandTypes_ConstructorDefaults) {
  Commands::Scene2D::MoveObjectXY a, b;
  // The ids are tested for presence first because the next line dereferences one. Two objects are
  // built so that a constant id shared by all instances would be noticed.
  ASSERT_TRUE(a.id && b.id);
  EXPECT_TRUE(IsGuidText(*a.id));
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.startTime, 0.0f);
  EXPECT_EQ(a.scale, 1.0f);
  EXPECT_EQ(a.easing, Easing::Linear);
  EXPECT_FALSE(a.objectID.has_value());

  Chapter chapter;
  Chapter::CommandState state;
  ASSERT_TRUE(chapter.id && state.id);
  EXPECT_TRUE(IsGuidText(*chapter.id));
  EXPECT_TRUE(IsGuidText(*state.id));
  EXPECT_FALSE(chapter.states.has_value());

  Commands::Scene2D::SetObjectColor color;
  EXPECT_EQ(color.r, 1.0f);
  EXPECT_EQ(color.saturation, 1.0f);
  EXPECT_EQ(color.time, 0.0f);
  Commands::Scene2D::CameraColor camera;
  EXPECT_EQ(camera.g, 1.0f);
  EXPECT_FALSE(camera.layers.has_value());
  // Fade starts from 0 in its red channel, unlike the two colour commands above, whose tested
  // channels start from 1.
  Commands::SceneTransition::Fade fade;
  EXPECT_EQ(fade.r, 0.0f);
  Commands::Scene2D::SetObjectVars vars;
  ASSERT_TRUE(vars.variables.has_value());  // an empty dictionary, not null
  EXPECT_TRUE(vars.variables->empty());
  Commands::Scene2D::ObjectTransition transition;
  EXPECT_EQ(transition.type, Commands::Scene2D::ObjectTransition::Type::Fade);
  EXPECT_FALSE(transition.outTransition);

  Commands::QTE::Rythm rythm;
  ASSERT_TRUE(rythm.frameColor && rythm.framePassColor && rythm.frameFailColor);
  EXPECT_NE(rythm.frameColor, rythm.framePassColor);  // each its own colour
  EXPECT_EQ(rythm.frameFailColor->a, 1.0f);
  EXPECT_EQ(rythm.frameFailColor->r, 1.0f);
}

// Checks the enum tables by value and by name, since a stored enum may be written as text.
TEST_F(CommandTypes, CommandTypes_EnumTablesForNamesAsText) {
  const base::TypeInfo* t = base::TypeRegistry::Global().Find("Corvanta.Player.Commands.Scene2D.ObjectTransition");
  const base::TypeDesc* type = t->FindMember("type")->type;
  // Fatal, because enumTable is read next and belongs to the enum kind.
  ASSERT_EQ(type->kind, base::TypeKind::Enum);
  EXPECT_EQ(type->Name(), "Corvanta.Player.Commands.Scene2D.ObjectTransition+Type");
  EXPECT_EQ(type->enumTable->entries.size(), 11u);
  EXPECT_EQ(*type->enumTable->NameOf(10), "WipeRight");
  // The text is all lower case and the flag is true, so the lookup must ignore case to arrive at
  // value 6.
  EXPECT_EQ(type->enumTable->Find("popleft", true), 6);
  const base::TypeDesc* easing =
      base::TypeRegistry::Global().Find("Corvanta.Player.Commands.SceneTransition.Zoom")->FindMember("easing")->type;
  // 23 entries with Spring at 22 fit numbering from 0. Two known positions, 12 and 22, catch an
  // entry inserted or dropped before them, which would shift the later names.
  EXPECT_EQ(easing->enumTable->entries.size(), 23u);
  EXPECT_EQ(*easing->enumTable->NameOf(22), "Spring");
  EXPECT_EQ(*easing->enumTable->NameOf(12), "InOutBack");
}

// Builds a chapter from typed pointers, then reaches everything in it through member names and
// generic values only.
TEST_F(CommandTypes, CommandTypes_ChapterWalksPolymorphicCommandLists) {
  auto chapter = std::make_shared<Chapter>();
  auto state = std::make_shared<Chapter::CommandState>();
  // The null sits between two commands on purpose: if the walk dropped it, the list would have two
  // entries and Rythm would move from index 2 to 1.
  state->commands = std::vector<std::shared_ptr<Command>>{std::make_shared<Commands::UI::PremiumChoice>(), nullptr,
                                                          std::make_shared<Commands::QTE::Rythm>()};
  chapter->states = std::vector<std::shared_ptr<Chapter::CommandState>>{state};
  base::ObjectRef ref = base::MakeRef(chapter);
  ASSERT_TRUE(ref);
  base::Value states = ref.type->FindMember("states")->Get(ref.ptr.get());
  // s0 is a reference into the list reached through states, so states is kept in a named variable
  // and must outlive it.
  const base::ObjectRef& s0 = *(*states.AsList())[0].AsObject();
  base::Value commands = s0.type->FindMember("commands")->Get(s0.ptr.get());
  ASSERT_EQ(commands.AsList()->size(), 3u);
  // The list is declared as pointers to Command, yet each element must report the class it was
  // created as. Otherwise the members of the derived class could not be found.
  EXPECT_EQ((*commands.AsList())[0].AsObject()->type->FullName(), "Corvanta.Player.Commands.UI.PremiumChoice");
  EXPECT_TRUE((*commands.AsList())[1].IsNull());
  const base::ObjectRef& rythm = *(*commands.AsList())[2].AsObject();
  EXPECT_EQ(rythm.type->FullName(), "Corvanta.Player.Commands.QTE.Rythm");
  base::Value color = rythm.type->FindMember("frameColor")->Get(rythm.ptr.get());
  EXPECT_EQ(color.AsObject()->type->FullName(), "Corvanta.Player.Commands.QTE.Rythm+Color");
}

}  // namespace
