// Both directions between our binary object code and tools/tbsd.py, which is written from the
// layout alone: the Python dump of an image our writer made equals tbsd-dump's, and the two
// dumpers agree (output and exit code) on every image the Python writer made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/data/BinarySerializer.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/commands/UI/Text.h"

namespace Corvanta::Tests {
namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means that the command could not be started or did not exit normally, so a
// test that expects 0 or 2 fails on it.
struct ToolRun {
  int exitCode = -1;
  std::string out;
};

// Standard error is dropped unless the command redirects it itself.
ToolRun RunCommand(const std::string& command) {
  ToolRun r;
  // The shell applies redirections from left to right, so a "2>/dev/null" added after "2>&1" would
  // win and the messages would be lost. The match is on the very end of the command: a caller that
  // wants standard error must put "2>&1" last.
  const bool ownStderr = command.ends_with("2>&1");
  FILE* p = popen((ownStderr ? command : command + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // The output is read to its end first, since closing the pipe early could cut off a tool that is
  // still writing. pclose then waits for the command and gives a wait status, which has to be
  // unpacked to get the exit code.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Inside single quotes the shell that popen starts leaves spaces, dollar signs and backslashes in
// a path alone.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

ToolRun PythonDump(const fs::path& file) {
  return RunCommand("python3 " + Quote(std::string(CORVANTA_SOURCE_DIR) + "/tools/tbsd.py") +
                    " dump " + Quote(file.string()));
}

ToolRun CppDump(const fs::path& file) {
  return RunCommand(Quote(std::string(CORVANTA_BINARY_DIR) + "/bin/tbsd-dump") + " " +
                    Quote(file.string()));
}

// Builds a chapter whose values are picked for the places where two dumpers could print
// differently: string escapes, float digits, nulls, empty lists, dictionaries and enums.
std::shared_ptr<Player::Chapter> RichChapter() {
  using namespace Player::Commands;
  auto text = std::make_shared<UI::Text>();
  text->id = "line-1";
  text->speaker = "Zoë";
  // Covers a quote, a newline, a tab, a backslash and a control character that has no short
  // escape.
  text->text = "She said \"hi\"\n\tand left\\ \x01";
  text->disableTyping = true;
  auto move = std::make_shared<Scene2D::MoveObjectXY>();
  move->id = "move-1";
  move->objectID = "hero";
  // 0.1 has no exact float value. The test looks for "0.1," in the dump, so widening to double and
  // printing 0.10000000149 would fail.
  move->x = 0.1f;
  move->y = -1e-5f;
  move->scale = 1e10f;
  move->time = 3.0f;
  move->startTime = 1.0f / 3.0f;
  auto vars = std::make_shared<Scene2D::SetObjectVars>();
  vars->id = "vars-1";
  vars->objectID = "hero";
  // A null value and an empty key are both kept as entries, so the dump has to tell null from a
  // string.
  vars->variables = base::OrderedMap<std::string, base::NullableString>{
      {"mood", "happy"}, {"hat", std::nullopt}, {"", "hero"}};
  auto fade = std::make_shared<Scene2D::ObjectTransition>();
  fade->id = "fade-1";
  fade->objectID = "hero";
  fade->type = Scene2D::ObjectTransition::Type::WipeLeft;
  auto jump = std::make_shared<Jump>();
  jump->id = "jump-1";
  jump->nextID = "s2";
  // This is 2^24, a whole number, and the dump must still show it as a float, 16777216.0.
  jump->startTime = 16777216.0f;
  auto s1 = std::make_shared<Player::Chapter::CommandState>();
  s1->id = "s1";
  // The null between the commands checks that an empty slot keeps its place in the list.
  s1->commands = std::vector<std::shared_ptr<Player::Command>>{text, move, nullptr, vars, fade, jump};
  auto s2 = std::make_shared<Player::Chapter::CommandState>();
  s2->id = "s2";
  // The list is present but empty, which is not the same as leaving the optional unset.
  s2->commands = std::vector<std::shared_ptr<Player::Command>>{};
  auto c = std::make_shared<Player::Chapter>();
  c->id = "chapter";
  c->states = std::vector<std::shared_ptr<Player::Chapter::CommandState>>{s1, s2};
  return c;
}

class TbsdDump : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::Drama::DramaDataLoader::RegisterTypes();
    // The folder has a fixed name and is not removed afterwards, so the images of the last run
    // stay there and the next run writes over them.
    dir_ = fs::path(CORVANTA_BINARY_DIR) / "tbsd-dump-test";
    fs::create_directories(dir_);
  }
  fs::path dir_;
};

TEST_F(TbsdDump, Tbsd_Dump_PythonReadsOurImages) {
  const auto chapter = RichChapter();
  for (auto compression : {Player::Compression::None, Player::Compression::Zlib,
                           Player::Compression::Deflate}) {
    for (bool names : {false, true}) {
      SCOPED_TRACE(testing::Message() << "compression " << int(compression) << " names " << names);
      Player::SerializeOptions o;
      o.compression = compression;
      o.enumsAsStrings = names;
      const auto image = Player::BinarySerializer::Serialize(chapter, &o);
      ASSERT_TRUE(image);
      // Each of the six combinations gets its own file: the compression number, then "n" for enum
      // names or "i" for integers.
      const fs::path file = dir_ / ("chapter" + std::to_string(int(compression)) + (names ? "n" : "i") + ".tbsd");
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(image->data()), static_cast<std::streamsize>(image->size()));
      const ToolRun py = PythonDump(file);
      const ToolRun cpp = CppDump(file);
      EXPECT_EQ(py.exitCode, 0);
      EXPECT_EQ(cpp.exitCode, 0);
      EXPECT_EQ(py.out, cpp.out);
      // Equal dumps could still be wrong in the same way, so these checks pin parts of the text
      // itself.
      EXPECT_NE(cpp.out.find("\"$type\": \"Corvanta.Player.Commands.Scene2D.MoveObjectXY\""),
                std::string::npos);
      // The same enum value shows as WipeLeft or as 9, depending on enumsAsStrings.
      EXPECT_NE(cpp.out.find(names ? "\"type\": \"WipeLeft\"" : "\"type\": 9"), std::string::npos);
      EXPECT_NE(cpp.out.find("\"x\": 0.1,"), std::string::npos);
      EXPECT_NE(cpp.out.find("\"startTime\": 16777216.0\n"), std::string::npos);
      EXPECT_NE(cpp.out.find("\"$dict\": ["), std::string::npos);
    }
  }
}

TEST_F(TbsdDump, Tbsd_Dump_BothDumpersAgreeOnPythonImages) {
  int seen = 0, damaged = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(CORVANTA_SOURCE_DIR) / "tests/fixtures/tbsd")) {
    SCOPED_TRACE(entry.path().filename().string());
    const ToolRun py = PythonDump(entry.path());
    const ToolRun cpp = CppDump(entry.path());
    EXPECT_EQ(py.exitCode, cpp.exitCode);
    EXPECT_EQ(py.out, cpp.out);
    // Matching exit codes are not enough, as both tools could fail to run; only 0 and 2, the code
    // counted as damaged below, are accepted.
    EXPECT_TRUE(cpp.exitCode == 0 || cpp.exitCode == 2);
    ++seen;
    damaged += cpp.exitCode == 2;
  }
  // The minimum counts keep the test from passing on a folder that has lost its fixtures or its
  // damaged images.
  EXPECT_GT(seen, 20);
  EXPECT_GE(damaged, 6);
}

// What is not a regular file gets a message and exit 2, at once: a folder (which once ended in
// an uncaught stream exception), a named pipe (which once waited for a writer forever) and a
// missing path. `timeout` turns a hang into a failure.
TEST_F(TbsdDump, Tbsd_Dump_PathsThatAreNotFiles) {
  const fs::path folder = dir_ / "a-folder";
  const fs::path pipe = dir_ / "a-pipe";
  fs::create_directories(folder);
  // A pipe left by an interrupted run would make mkfifo fail, because it does not replace an
  // existing path.
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    const char* message;
  } cases[] = {
      {folder, "is a directory"},
      {pipe, "is not a regular file"},
      {dir_ / "missing.tbsd", "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // On a hang, timeout exits with 124, which fails the check for 2.
    const ToolRun r = RunCommand("timeout 20 " + Quote(std::string(CORVANTA_BINARY_DIR) + "/bin/tbsd-dump") +
                                 " " + Quote(c.path.string()) + " 2>&1");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("tbsd-dump: " + c.path.string() + " " + c.message), std::string::npos) << r.out;
  }
  fs::remove(pipe);
}

}  // namespace
}  // namespace Corvanta::Tests
