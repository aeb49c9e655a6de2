/*
 * Checks how CommandListConverter::Convert rewrites the commands of one state. A Content is
 * replaced in its place by a WaitInput, and a Text carrying its line goes in at the start of its
 * block, which begins at the start of the list, after the previous Content or after an interactive
 * command such as Choice. Cases are written as short strings: Make() builds the input from them
 * and Show() renders the output, so each row reads as before and after.
 */
#include "player/engine/CommandListConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "base/Numbers.h"
#include "player/model/commands/Content.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/UI/Choice.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"

namespace {

using namespace Corvanta::Player;
using Commands::Scene2D::ObjectTransition;
using CommandList = std::vector<std::shared_ptr<Command>>;

// Input commands, written as "<kind> <id> <startTime>": C = Content (speaker "S", text = id),
// J = Jump, Q = Choice, OT-<type> = ObjectTransition; "-" is a null entry.
std::shared_ptr<Command> Make(const std::string& shape) {
  if (shape == "-") return nullptr;
  std::istringstream in(shape);
  std::string kind, id;
  float t = 0;
  in >> kind >> id >> t;
  std::shared_ptr<Command> c;
  if (kind == "C") {
    auto content = std::make_shared<Commands::Content>();
    content->speaker = "S";
    // Using the id as the text lets a Text in the output be traced to the Content it came from,
    // although it has a new id.
    content->text = id;
    c = content;
  } else if (kind == "J") {
    c = std::make_shared<Commands::Jump>();
  } else if (kind == "Q") {
    c = std::make_shared<Commands::UI::Choice>();
  } else if (kind.rfind("OT-", 0) == 0) {
    auto ot = std::make_shared<ObjectTransition>();
    // The number follows the three characters of "OT-", so "OT-3" gives type 3.
    ot->type = static_cast<ObjectTransition::Type>(std::stoi(kind.substr(3)));
    c = ot;
  }
  c->id = id;
  c->startTime = t;
  return c;
}

// Output commands: "Text@<t> S:<text>", "Wait <id>@<t> -> <nextID or null>", "<Kind> <id>",
// "OT <id> type=<n> out=<0|1>", "-".
std::string Show(const std::shared_ptr<Command>& c) {
  if (!c) return "-";
  const std::string t = base::FormatFloat(c->startTime);
  if (auto x = std::dynamic_pointer_cast<Commands::UI::Text>(c))
    return "Text@" + t + " " + base::OrEmpty(x->speaker) + ":" + base::OrEmpty(x->text);
  if (auto x = std::dynamic_pointer_cast<Commands::UI::WaitInput>(c))
    return "Wait " + base::OrEmpty(c->id) + "@" + t + " -> " + (x->nextID ? *x->nextID : "null");
  if (auto x = std::dynamic_pointer_cast<ObjectTransition>(c))
    return "OT " + base::OrEmpty(c->id) + " type=" + std::to_string(static_cast<int>(x->type)) +
           " out=" + (x->outTransition ? "1" : "0");
  if (std::dynamic_pointer_cast<Commands::Content>(c)) return "Content " + base::OrEmpty(c->id);
  if (std::dynamic_pointer_cast<Commands::Jump>(c)) return "Jump " + base::OrEmpty(c->id);
  if (std::dynamic_pointer_cast<Commands::UI::Choice>(c)) return "Choice " + base::OrEmpty(c->id);
  // Matches no expected string, so a command of an unforeseen type fails the comparison.
  return "?";
}

struct ConvertCase {
  const char* name;
  std::vector<std::string> in;
  const char* nextState;  // null for the last state
  std::vector<std::string> out;
};

// In TwoContentsInOneBlock the line of c1 moves ahead of Jump a and takes its time, 0.25, while
// its wait stays at 1 and leads to the next command, b. Null entries are skipped when the time and
// the next id are looked up. With nothing after the Content, the wait leads to the next state, or
// to null in the last one. ObjectTransition types 0 and 1 both become 2, told apart by out; 3 and
// 4 stay as they are.
const ConvertCase kCases[] = {
    {"ContentFirstInState", {"C c1 0.5", "J j1 1"}, "s2", {"Text@0.5 S:c1", "Wait c1@0.5 -> j1", "Jump j1"}},
    {"TwoContentsInOneBlock",
     {"J a 0.25", "C c1 1", "J b 2", "C c2 3", "J d 4"},
     "s2",
     {"Text@0.25 S:c1", "Jump a", "Wait c1@1 -> b", "Text@2 S:c2", "Jump b", "Wait c2@3 -> d", "Jump d"}},
    {"ContentLastInLastState", {"J a 0", "C c1 1"}, nullptr, {"Text@0 S:c1", "Jump a", "Wait c1@1 -> null"}},
    {"ContentLastLeadsToNextState", {"C c1 1"}, "s2", {"Text@1 S:c1", "Wait c1@1 -> s2"}},
    {"BlockStartsAfterInteractive",
     {"J a 0", "Q q 0.5", "J b 1", "C c1 2"},
     "s2",
     {"Jump a", "Choice q", "Text@1 S:c1", "Jump b", "Wait c1@2 -> s2"}},
    {"ObjectTransitionLegacyFix",
     {"OT-3 blur 0", "OT-1 out 0", "OT-0 in 0", "OT-4 flip 0"},
     "s2",
     {"OT blur type=3 out=0", "OT out type=2 out=1", "OT in type=2 out=0", "OT flip type=4 out=0"}},
    {"NullEntriesStayInPlace",
     {"-", "C c1 1", "-", "J a 2", "-"},
     "s2",
     {"Text@1 S:c1", "-", "Wait c1@1 -> a", "-", "Jump a", "-"}},
    {"NullAfterLastContent", {"C c1 1", "-"}, nullptr, {"Text@1 S:c1", "Wait c1@1 -> null", "-"}},
    {"NoContent", {"J a 0", "Q q 1"}, "s2", {"Jump a", "Choice q"}},
    {"EmptyList", {}, "s2", {}},
};

class CommandListConverter_Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(CommandListConverter_Convert, Rewrites) {
  const ConvertCase& c = GetParam();
  CommandList in;
  for (const auto& s : c.in) in.push_back(Make(s));
  // Copies the pointers, not the commands, so the later comparison proves that the list keeps the
  // same objects in the same order. It does not cover their fields: an ObjectTransition is changed
  // in place.
  const CommandList original = in;
  base::NullableString next = c.nextState ? base::NullableString(c.nextState) : std::nullopt;

  auto out = CommandListConverter::Convert(in, next);
  // An assertion, since the result is dereferenced from here on.
  ASSERT_TRUE(out.has_value());
  std::vector<std::string> shown;
  for (const auto& cmd : *out) shown.push_back(Show(cmd));
  EXPECT_EQ(shown, c.out);

  // The input list itself is untouched; commands other than Content are kept as the same objects.
  EXPECT_EQ(in, original);
  for (const auto& cmd : original) {
    // A Content is left out because a WaitInput takes its place in the output.
    if (!cmd || std::dynamic_pointer_cast<Commands::Content>(cmd)) continue;
    EXPECT_NE(std::find(out->begin(), out->end(), cmd), out->end()) << Show(cmd);
  }
  // New Text commands carry fresh, distinct ids.
  std::set<std::string> ids;
  for (const auto& cmd : *out)
    if (auto t = std::dynamic_pointer_cast<Commands::UI::Text>(cmd)) {
      ASSERT_TRUE(t->id.has_value());
      EXPECT_EQ(t->id->size(), 36u);
      // insert() reports false for an id already seen, so the two lines of TwoContentsInOneBlock
      // must get different ids.
      EXPECT_TRUE(ids.insert(*t->id).second);
    }
}

// GoogleTest builds the test names from these, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandListConverter_Convert, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A null list stays null, whereas the EmptyList case above gives an empty list; callers can tell
// the two apart.
TEST(CommandListConverter, CommandListConverter_NullArrayGivesNull) {
  EXPECT_FALSE(CommandListConverter::Convert(std::nullopt, "s2").has_value());
}

// The fix alters the object and returns that same object, which is why Convert can keep the
// pointer in its output. FadeOut becomes Fade with outTransition set, so the direction is not
// lost.
TEST(CommandListConverter, ObjectTransition_LegacyFixReturnsSameObject) {
  auto ot = std::make_shared<ObjectTransition>();
  ot->type = ObjectTransition::Type::FadeOut;
  EXPECT_EQ(ot->LegacyFix(), ot);
  EXPECT_EQ(ot->type, ObjectTransition::Type::Fade);
  EXPECT_TRUE(ot->outTransition);
}

}  // namespace
