// story-trace and the demo drama, run as a user runs them: the demo images rebuild to the same
// bytes, the transcripts of two readings match the committed ones, and the exit codes, set-up
// order and interactive answers follow the tool's contract.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "player/data/BinarySerializer.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/DramaData.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Condition.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/UI/ChapterEnd.h"
#include "player/model/commands/UI/EpisodeEnd.h"
#include "player/model/commands/UI/JumpToChapter.h"
#include "player/model/commands/UI/Choice.h"
#include "player/model/commands/UI/PopupYesNo.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"

namespace {

namespace fs = std::filesystem;
using namespace Corvanta::Player;
namespace UI = Corvanta::Player::Commands::UI;
using CommandPtr = std::shared_ptr<Command>;
using Corvanta::Player::Drama::DramaData;

const std::string kSource = CORVANTA_SOURCE_DIR;
const std::string kBin = std::string(CORVANTA_BINARY_DIR) + "/bin/";

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class StoryTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("story-trace-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Drama::DramaDataLoader::RegisterTypes();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a built tool with the arguments (and standard input) given; captures both outputs.
  Result Tool(const std::string& tool, const std::vector<std::string>& args, const std::string& input = "") {
    // A tool that never ends fails the test (exit 124) instead of hanging it.
    std::string cmd = "timeout 120 " + Quote(kBin + tool);
    for (const auto& a : args) cmd += " " + Quote(a);
    const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::ofstream(in, std::ios::binary) << input;
    cmd += " <" + Quote(in.string()) + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  std::string WriteChapter(const std::string& name, std::vector<std::vector<CommandPtr>> states) {
    auto chapter = std::make_shared<Chapter>();
    chapter->id = name;
    chapter->states.emplace();
    int n = 0;
    for (auto& commands : states) {
      auto state = std::make_shared<Chapter::CommandState>();
      state->id = "s" + std::to_string(n++);
      state->commands = std::move(commands);
      chapter->states->push_back(state);
    }
    auto bytes = BinarySerializer::Serialize(chapter);
    EXPECT_TRUE(bytes.has_value());
    const fs::path path = dir / (name + ".bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                static_cast<std::streamsize>(bytes->size()));
    return path.string();
  }

  fs::path dir;
};

template <class T>
std::shared_ptr<T> Cmd(const std::string& id) {
  auto c = std::make_shared<T>();
  c->id = id;
  return c;
}

CommandPtr Line(const std::string& id, const std::string& speaker, const std::string& text) {
  auto c = Cmd<UI::Text>(id);
  c->speaker = speaker;
  c->text = text;
  return c;
}

CommandPtr Wait(const std::string& id, const std::string& next) {
  auto c = Cmd<UI::WaitInput>(id);
  c->nextID = next;
  return c;
}

TEST_F(StoryTrace, DemoImagesRebuildToTheSameBytes) {
  const Result r = Tool("make-demo", {kSource + "/content/demo-src", (dir / "demo").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> built, committed;
  for (const auto& e : fs::recursive_directory_iterator(dir / "demo"))
    if (e.is_regular_file()) built.push_back(fs::relative(e.path(), dir / "demo").string());
  for (const auto& e : fs::recursive_directory_iterator(kSource + "/content/demo"))
    if (e.is_regular_file()) committed.push_back(fs::relative(e.path(), kSource + "/content/demo").string());
  std::sort(built.begin(), built.end());
  std::sort(committed.begin(), committed.end());
  ASSERT_EQ(built, committed);
  EXPECT_EQ(built, (std::vector<std::string>{"chapters/ch1.bin", "chapters/ch2.bin", "drama.dat"}));
  for (const auto& f : built)
    EXPECT_EQ(ReadFile(dir / "demo" / f), ReadFile(fs::path(kSource) / "content/demo" / f)) << f;
}

struct Reading {
  const char* name;
  std::vector<std::string> args;
  const char* expected;  // under tests/fixtures/story-trace/
};
void PrintTo(const Reading& r, std::ostream* os) { *os << r.name; }

class StoryTrace_Demo : public StoryTrace, public ::testing::WithParamInterface<Reading> {};

// Two readings of the demo drama through both chapters, compared with committed transcripts.
TEST_P(StoryTrace_Demo, TranscriptMatches) {
  std::vector<std::string> args = {"--drama", kSource + "/content/demo"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const Result r = Tool("story-trace", args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, ReadFile(kSource + "/tests/fixtures/story-trace/" + GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, StoryTrace_Demo,
    ::testing::Values(Reading{"BasketAndLight", {}, "demo-default.txt"},
                      Reading{"KeeperAndDark", {"--choose", "1,1", "--set", "name=Sam"}, "demo-keeper-dark.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers typed on standard input give the same transcript as the same answers from --choose.
TEST_F(StoryTrace, InteractiveAnswersFromStandardInput) {
  const std::string drama = kSource + "/content/demo";
  const Result automatic = Tool("story-trace", {"--drama", drama, "--choose", "1,1", "--set", "name=Sam"});
  // Enter for every tap, "7" (out of range, asked again) then "1" for each question.
  std::string input;
  for (int i = 0; i < 40; ++i) input += i == 2 || i == 9 ? "7\n1\n" : "\n";
  const Result typed = Tool("story-trace", {"--drama", drama, "--interactive", "--set", "name=Sam"}, input);
  EXPECT_EQ(typed.code, 0) << typed.err;
  EXPECT_EQ(typed.out, automatic.out);
}

// --set values are stored after SetChapter cleared the variables and before the first state
// runs, so the first condition sees them; variables print sorted; an exhausted --choose
// answers 0; a yes/no popup takes the next number.
TEST_F(StoryTrace, SetUpOrderChoicesAndVariables) {
  auto check = Cmd<Commands::Condition>("check");
  check->condition = "mood == \"calm\"";
  check->nextID = "s1";
  check->elseID = "s2";
  auto expr = Cmd<Commands::Expression>("e");
  expr->expression = "b = 2";
  auto c1 = Cmd<UI::Choice>("c1");
  c1->text("First");
  c1->nextID = "s3";
  auto c2 = Cmd<UI::Choice>("c2");
  c2->text("Second");
  c2->nextID = "s3";
  auto ask = Cmd<UI::PopupYesNo>("ask");
  ask->title = "T";
  ask->text = "Q?";
  ask->nextYesID = "s4";
  ask->nextNoID = "s4";
  const std::string file =
      WriteChapter("order", {{check},
                             {Line("calm", "", "Calm."), expr, c1, c2, Wait("w", "")},
                             {Line("storm", "Sky", "Storm.\nRain."), Wait("w2", "s3")},
                             {ask},
                             {Line("end", "", "End."), Cmd<UI::ChapterEnd>("fin")}});
  Result r = Tool("story-trace", {file, "--set", "mood=calm", "--set", "a=1", "--choose", "1,1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "TEXT |Calm.\nCHOICE 0 First\nCHOICE 1 Second\nCHOSE 1\nPOPUP T|Q?\nCHOSE 1\nTEXT |End.\n"
            "END CHAPTER\nVAR a=1\nVAR b=2\nVAR mood=calm\n");
  r = Tool("story-trace", {file});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "TEXT Sky|Storm.\\nRain.\nPOPUP T|Q?\nCHOSE 0\nTEXT |End.\nEND CHAPTER\n");
}

// A chapter image played alone ends with exactly one end line, a jump included (it is not
// followed without a drama), before the variables.
TEST_F(StoryTrace, EachStopEndsAChapterImage) {
  auto jump = Cmd<UI::JumpToChapter>("j");
  jump->chapterId = "next";
  auto expr = Cmd<Commands::Expression>("e");
  expr->expression = "seen = 1";
  const struct {
    CommandPtr stop;
    const char* line;
  } stops[] = {{Cmd<UI::ChapterEnd>("c"), "END CHAPTER"}, {Cmd<UI::EpisodeEnd>("p"), "END EPISODE"}, {jump, "JUMP next"}};
  for (const auto& s : stops) {
    SCOPED_TRACE(s.line);
    const std::string file = WriteChapter("stop", {{expr, Line("t", "", "Last."), Wait("w", "s1")}, {s.stop, Line("x", "", "Never.")}});
    const Result r = Tool("story-trace", {file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string("TEXT |Last.\n") + s.line + "\nVAR seen=1\n");
  }
}

// A drama whose chapter jumps to itself never ends: the run stops after the bound on chapter
// jumps with exit 3 and a message, as a stall does, instead of printing without end.
TEST_F(StoryTrace, ChapterJumpCycleIsCutOff) {
  auto again = Cmd<UI::JumpToChapter>("again");
  again->chapterId = "loop";
  const fs::path chapterFile = WriteChapter("loop", {{Line("t", "", "Round."), Wait("w", "s1")}, {again}});
  const fs::path drama = dir / "drama";
  fs::create_directories(drama);
  fs::rename(chapterFile, drama / "loop.bin");
  auto entry = std::make_shared<DramaData::Chapter>();
  entry->id = "loop";
  entry->path = "loop.bin";
  auto episode = std::make_shared<DramaData::Episode>();
  episode->id = "e1";
  episode->chapters = std::vector<std::shared_ptr<DramaData::Chapter>>{entry};
  auto data = std::make_shared<DramaData>();
  data->episodes = std::vector<std::shared_ptr<DramaData::Episode>>{episode};
  const auto bytes = BinarySerializer::Serialize(data);
  ASSERT_TRUE(bytes.has_value());
  std::ofstream(drama / "drama.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));

  const Result r = Tool("story-trace", {"--drama", drama.string()});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("more than 1000 chapter jumps"), std::string::npos) << r.err;
  const auto jumps = std::count(r.out.begin(), r.out.end(), 'J');
  EXPECT_EQ(jumps, 1001) << r.out.substr(0, 200);  // the jumps followed, then the one refused
  EXPECT_EQ(r.out.rfind("TEXT |Round.\nJUMP loop\n", 0), 0u);
}

TEST_F(StoryTrace, ExitCodes) {
  // A line with no wait point after it: nothing more ever happens.
  const std::string stalls = WriteChapter("stall", {{Line("t", "", "Alone.")}});
  std::ofstream(dir / "damaged.bin") << "TBSD not really";
  fs::create_directories(dir / "empty");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{stalls}, 3},
      {{(dir / "missing.bin").string()}, 2},
      {{(dir / "damaged.bin").string()}, 2},
      {{"--drama", (dir / "empty").string()}, 2},
      {{"--drama", kSource + "/content/demo", "--chapter", "nope"}, 2},
      {{"--drama", kSource + "/content/demo", "--episode", "nope"}, 2},
      {{}, 1},
      {{stalls, "--choose", "x"}, 1},
      {{stalls, "--set", "novalue"}, 1},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Result r = Tool("story-trace", c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(Tool("story-trace", {stalls}).out, "TEXT |Alone.\n");
}

}  // namespace
