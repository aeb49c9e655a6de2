// story-trace and the demo drama, run as a user runs them: the demo images rebuild to the same
// bytes, the transcripts of two readings match the committed ones, and the exit codes, set-up
// order and interactive answers follow the tool's contract.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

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
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using namespace Corvanta::Player;
namespace UI = Corvanta::Player::Commands::UI;
using CommandPtr = std::shared_ptr<Command>;
using Corvanta::Player::Drama::DramaData;

const std::string kSource = CORVANTA_SOURCE_DIR;
const std::string kBin = std::string(CORVANTA_BINARY_DIR) + "/bin/";

using tooltest::ReadFile;
using tooltest::Result;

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
    return tooltest::RunTool(dir, tool, args, input);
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

CommandPtr Pick(const std::string& id, const std::string& text, const std::string& next) {
  auto c = Cmd<UI::Choice>(id);
  c->text(text);
  c->nextID = next;
  return c;
}

// A yes/no popup titled "T" asking "Q?" whose both answers go on at `next`.
CommandPtr Ask(const std::string& id, const std::string& next) {
  auto c = Cmd<UI::PopupYesNo>(id);
  c->title = "T";
  c->text = "Q?";
  c->nextYesID = next;
  c->nextNoID = next;
  return c;
}

// The demo drama is made by two tools: make-demo writes the drama, chapter and scene images,
// make-demo-media.py draws the pictures and synthesises the sounds.
TEST_F(StoryTrace, DemoRebuildsToTheSameBytes) {
  const Result r = Tool("make-demo", {kSource + "/content/demo-src", (dir / "demo").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string media = "python3 " + tooltest::Quote(kSource + "/tools/make-demo-media.py") + " " +
                            tooltest::Quote((dir / "demo").string());
  ASSERT_EQ(std::system(media.c_str()), 0) << media;
  std::vector<std::string> built, committed;
  for (const auto& e : fs::recursive_directory_iterator(dir / "demo"))
    if (e.is_regular_file()) built.push_back(fs::relative(e.path(), dir / "demo").string());
  for (const auto& e : fs::recursive_directory_iterator(kSource + "/content/demo"))
    if (e.is_regular_file()) committed.push_back(fs::relative(e.path(), kSource + "/content/demo").string());
  std::sort(built.begin(), built.end());
  std::sort(committed.begin(), committed.end());
  ASSERT_EQ(built, committed);
  for (const char* f : {"chapters/ch1.bin", "chapters/ch2.bin", "drama.dat", "scenes/ch1.scene", "scenes/ch2.scene",
                        "art/bg_pier.png", "fx/sparks.json", "sound/music_pier.wav"})
    EXPECT_TRUE(std::find(built.begin(), built.end(), f) != built.end()) << f;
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

// Answers typed on standard input give the same transcript as the same answers from --choose;
// a bad answer is told what is allowed and asked again; the yes/no prompt says which is yes.
TEST_F(StoryTrace, InteractiveAnswersFromStandardInput) {
  const std::string drama = kSource + "/content/demo";
  const Result automatic = Tool("story-trace", {"--drama", drama, "--choose", "1,1", "--set", "name=Sam"});
  // Enter for every tap, "7" (out of range) and "x" (no number), then "1" for each question.
  std::string input;
  for (int i = 0; i < 40; ++i) input += i == 2 || i == 9 ? "7\nx\n1\n" : "\n";
  const Result typed = Tool("story-trace", {"--drama", drama, "--interactive", "--set", "name=Sam"}, input);
  EXPECT_EQ(typed.code, 0) << typed.err;
  EXPECT_EQ(typed.out, automatic.out);
  const std::string choice = "choose 0-2> please type a number from 0 to 2\n";
  const std::string yesNo = "0 yes, 1 no> please type 0 (yes) or 1 (no)\n";
  EXPECT_NE(typed.err.find(choice + choice + "choose 0-2> "), std::string::npos) << typed.err;
  EXPECT_NE(typed.err.find(yesNo + yesNo + "0 yes, 1 no> "), std::string::npos) << typed.err;
}

// A tap after which the story reaches its next wait point without showing anything says so at
// the next prompt, once; taps that show a line say nothing more.
TEST_F(StoryTrace, InteractiveQuietTapIsExplained) {
  auto expr = Cmd<Commands::Expression>("e");
  expr->expression = "seen = 1";
  const std::string file = WriteChapter(
      "quiet", {{Line("a", "", "First."), Wait("w1", "s1")}, {expr, Wait("w2", "s2")}, {Line("b", "", "Last."), Wait("w3", "s3")},
                {Cmd<UI::ChapterEnd>("end")}});
  const Result r = Tool("story-trace", {file, "--interactive"}, "\n\n\n\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "TEXT |First.\nTEXT |Last.\nEND CHAPTER\nVAR seen=1\n");
  EXPECT_EQ(r.err, "[Enter](waiting: nothing new to show, the story waits for a tap)\n[Enter][Enter]");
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
  const std::string file =
      WriteChapter("order", {{check},
                             {Line("calm", "", "Calm."), expr, Pick("c1", "First", "s3"), Pick("c2", "Second", "s3"),
                              Wait("w", "")},
                             {Line("storm", "Sky", "Storm.\nRain."), Wait("w2", "s3")},
                             {Ask("ask", "s4")},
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
      {{stalls, "--episode", "e1"}, 1},
      {{stalls, stalls}, 1},
      {{stalls, "--drama", kSource + "/content/demo"}, 1},
      {{stalls, "--fast"}, 1},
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

// An option given without its value is named in the message.
TEST_F(StoryTrace, MissingOptionValueNamesTheOption) {
  const std::string stalls = WriteChapter("stall", {{Line("t", "", "Alone.")}});
  for (const std::string option : {"--drama", "--episode", "--chapter", "--choose", "--set"}) {
    SCOPED_TRACE(option);
    const Result r = Tool("story-trace", {stalls, option});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("story-trace: " + option + " needs a value\n", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// A --choose answer that is not one of the buttons is an error, not a silent 0; the events up
// to the question are still shown.
TEST_F(StoryTrace, ChooseOutOfRangeFails) {
  const std::string file =
      WriteChapter("range", {{Pick("c1", "Only", "s1"), Wait("w", "")}, {Ask("ask", "s2")}, {Cmd<UI::ChapterEnd>("end")}});
  const struct {
    const char* choose;
    const char* out;
    const char* err;
  } cases[] = {
      {"1", "CHOICE 0 Only\n", "story-trace: --choose answer 1 is out of range: this choice takes 0\n"},
      {"0,2", "CHOICE 0 Only\nCHOSE 0\nPOPUP T|Q?\n",
       "story-trace: --choose answer 2 is out of range: a yes/no popup takes 0 (yes) or 1 (no)\n"},
      {"0,1", "CHOICE 0 Only\nCHOSE 0\nPOPUP T|Q?\nCHOSE 1\nEND CHAPTER\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choose);
    const Result r = Tool("story-trace", {file, "--choose", c.choose});
    EXPECT_EQ(r.code, std::string(c.err).empty() ? 0 : 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Runs a tool with its standard output on a terminal (a pseudo-terminal in raw mode, so that
// the bytes come back as written) and standard input from /dev/null; gives what it showed.
Result OnTerminal(const std::string& tool, const std::vector<std::string>& args, const fs::path& errFile) {
  Result r;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return r;
  }
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  std::vector<std::string> all = {"/usr/bin/timeout", "120", kBin + tool};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errPath = errFile.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(master);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(slave);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      r.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the tool has closed the terminal
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFile(errFile);
  return r;
}

// On a terminal the reader sees the texts without their rich-text tags; the transcript written
// to a file keeps them.
TEST_F(StoryTrace, TerminalShowsTextWithoutTags) {
  const std::string file = WriteChapter(
      "tags", {{Line("t", "<b>Mara</b>", "I have <b>3</b> <color=#ff0000>red</color> coins."),
                Pick("c", "<i>Go</i> on", "s1"), Wait("w", "")},
               {Cmd<UI::ChapterEnd>("end")}});
  const Result shown = OnTerminal("story-trace", {file}, dir / "terminal-err.txt");
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, "TEXT Mara|I have 3 red coins.\nCHOICE 0 Go on\nCHOSE 0\nEND CHAPTER\n");
  const Result written = Tool("story-trace", {file});
  EXPECT_EQ(written.out,
            "TEXT <b>Mara</b>|I have <b>3</b> <color=#ff0000>red</color> coins.\nCHOICE 0 <i>Go</i> on\nCHOSE 0\n"
            "END CHAPTER\n");
}

// Every tool answers --help and -h with its usage, options, output and exit codes on standard
// output, and exit 0.
TEST_F(StoryTrace, EveryToolHasHelp) {
  const struct {
    const char* tool;
    std::vector<std::string> mentions;
  } tools[] = {
      {"story-trace",
       {"usage: story-trace CHAPTER_FILE", "--drama DIR", "--episode ID", "--chapter ID", "--choose I,J", "--set NAME",
        "--interactive", "TEXT <speaker>|<text>", "Exit codes"}},
      {"tbsd-dump", {"usage: tbsd-dump FILE", "$type", "Exit codes"}},
      {"make-demo", {"usage: make-demo SOURCE_DIR OUTPUT_DIR", "drama.json", "Exit codes"}},
  };
  for (const auto& t : tools) {
    for (const std::string flag : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(t.tool) + " " + flag);
      const Result r = Tool(t.tool, {flag});
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
      for (const auto& m : t.mentions) EXPECT_NE(r.out.find(m), std::string::npos) << m;
    }
    // Wrong usage goes to standard error with exit 1.
    const Result wrong = Tool(t.tool, {"--bogus"});
    EXPECT_EQ(wrong.code, 1) << t.tool;
    EXPECT_NE(wrong.err.find("unknown option --bogus"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.out, "");
  }
}

// The Python tools answer --help and -h the same way, and an option they do not know is an
// error: none of them takes it for the folder to write its files into.
TEST_F(StoryTrace, ScriptsHaveHelpAndRefuseUnknownOptions) {
  // Run from an empty folder, where a folder named after the option would show.
  const fs::path cwd = dir / "cwd";
  fs::create_directories(cwd);
  auto script = [&](const std::string& name, const std::string& arg) {
    const std::string python = "sh -c 'cd \"$0\" && exec python3 \"$@\"' " + tooltest::Quote(cwd.string()) + " " +
                               tooltest::Quote(kSource + "/tools/" + name);
    return tooltest::RunProgram(dir, python, {arg});
  };
  for (const char* name : {"make-asset-fixtures.py", "make-base-fixtures.py", "make-easing-table.py",
                           "make-userdata-fixtures.py", "make-video-fixtures.py", "tbsd.py"}) {
    for (const std::string flag : {"--help", "-h", "--bogus"}) {
      SCOPED_TRACE(std::string(name) + " " + flag);
      const Result r = script(name, flag);
      if (flag == "--bogus") {
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
      } else {
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Exit codes"), std::string::npos) << r.out;
      }
      EXPECT_TRUE(fs::is_empty(cwd)) << "wrote files";
    }
  }
}

}  // namespace
