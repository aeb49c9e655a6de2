// story-trace's pictures and sound: which frames are written and how they are named, the WAV
// file of the run's mix, the same bytes from the same options, bad option values, and scene
// data that cannot be read. The dramas are small folders written by support/SceneDrama.h.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/media/ImageDecode.h"
#include "platform/media/Texture.h"
#include "platform/render/Window.h"
#include "player/model/commands/Audio/PlayBGM.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/Scene2D/RemoveObject.h"
#include "player/model/commands/Scene2D/ShakeCamera.h"
#include "player/model/commands/SceneTransition/PageCurl.h"
#include "player/model/commands/UI/ChapterEnd.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"
#include "support/CaptureFiles.h"
#include "support/ChapterBuilder.h"
#include "support/SceneDrama.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using namespace Corvanta::Player;
namespace UI = Corvanta::Player::Commands::UI;
using chaptertest::Make;
using tooltest::ReadFile;
using tooltest::Result;
using capturetest::ReadPicture;
using capturetest::ReadWav;
using capturetest::Wav;

const std::string kDemo = std::string(CORVANTA_SOURCE_DIR) + "/content/demo";

std::set<std::string> Files(const fs::path& dir) {
  std::set<std::string> names;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string FrameName(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", k);
  return name;
}

// A description class the player does not have: its scene data entries read as null there.
class GhostDescription : public Scene2D::NodeDescription {
 public:
  static void Describe(base::TypeBuilder<GhostDescription>& t) {
    t.Name("Corvanta.Tests.GhostDescription").Base<Scene2D::NodeDescription>();
  }
};

platform::Color32 Pixel(const platform::Texture& t, int x, int y) {
  const auto p = t.Pixels().subspan(static_cast<std::size_t>((y * t.Width() + x) * 4), 4);
  return {p[0], p[1], p[2], p[3]};
}

class StoryTraceCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("story-trace-capture-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Trace(std::vector<std::string> args) { return tooltest::RunTool(dir, "story-trace", args); }

  // A chapter that plays a tone as music from 0.5 s, shows a line and ends at its tap.
  std::vector<chaptertest::StateCommands> MusicChapter(const std::string& line) {
    auto music = Make<Commands::Audio::PlayBGM>("music", 0.5f);
    music->name = "sound/theme.wav";
    auto text = Make<UI::Text>("line", 0);
    text->text = line;
    auto wait = Make<UI::WaitInput>("wait", 2.0f);
    wait->nextID = "s1";
    return {{"s0", {music, text, wait}}, {"s1", {Make<UI::ChapterEnd>("end", 0)}}};
  }

  // A 1280 × 720 scene: a blue background picture over the whole stage and a red character
  // 200 × 300 at (100, 100), added at the start and shown until the tap at 1 s. `ghost` adds an
  // object whose description is of a node type the player does not know; `background` is the
  // background picture's file (damaged, say).
  // `next`: a second state before the end, reached by the tap, with these commands and a wait at
  // 1.5 s.
  void WriteSceneDrama(const fs::path& folder, bool ghost = false, const std::string& background = {},
                       const std::vector<std::shared_ptr<Command>>& extra = {},
                       std::optional<std::vector<std::shared_ptr<Command>>> next = std::nullopt) {
    using scenedrama::Picture;
    if (background.empty()) {
      scenedrama::WritePicture(folder / "art/bg.png", 64, 36, [](int, int) { return kSky; });
    } else {
      fs::create_directories(folder / "art");
      std::ofstream(folder / "art/bg.png", std::ios::binary) << background;
    }
    scenedrama::WritePicture(folder / "art/hero.png", 20, 30, [](int, int) { return kHero; });
    std::vector<std::shared_ptr<Scene2D::NodeDescription>> descriptions = {
        Picture("bg", "back", "art/bg.png", 0, 0, 1280, 720), Picture("hero", "front", "art/hero.png", 100, 100, 200, 300)};
    if (ghost) {
      auto g = std::make_shared<GhostDescription>();
      g->id = "ghost";
      descriptions.push_back(g);
    }
    std::vector<std::shared_ptr<Command>> first;
    for (const char* id : {"bg", "hero", "ghost"}) {
      auto add = Make<Commands::Scene2D::AddObject>(std::string("add-") + id, 0);
      add->objectID = id;
      add->descriptionID = id;
      first.push_back(add);
    }
    auto text = Make<UI::Text>("line", 0);
    text->text = "Look.";
    auto wait = Make<UI::WaitInput>("wait", 1.0f);
    wait->nextID = "s1";
    first.insert(first.end(), extra.begin(), extra.end());
    first.insert(first.end(), {text, wait});
    std::vector<chaptertest::StateCommands> states = {{"s0", first}};
    if (next) {
      auto again = Make<UI::WaitInput>("wait2", 1.5f);
      again->nextID = "s2";
      next->push_back(again);
      wait->nextID = "s-next";
      states.push_back({"s-next", *next});
      states.push_back({"s2", {Make<UI::ChapterEnd>("end", 0)}});
    } else {
      states.push_back({"s1", {Make<UI::ChapterEnd>("end", 0)}});
    }
    scenedrama::WriteDrama(
        folder, {{"ch1",
                  states,
                  scenedrama::SceneImage(1280, 720, {scenedrama::Layer("back"), scenedrama::Layer("front")}, descriptions)}});
  }

  static constexpr platform::Color32 kSky{40, 90, 200, 255};
  static constexpr platform::Color32 kHero{220, 30, 40, 255};

  fs::path dir;
};


TEST_F(StoryTraceCapture, BadOptionValuesExitOneNamingTheOption) {
  const std::string frames = (dir / "frames").string();
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--frames", frames, "--every", "0"}, "--every"},
      {{"--frames", frames, "--every", "2.5"}, "--every"},
      {{"--frames", frames, "--at", "1,,2"}, "--at"},
      {{"--frames", frames, "--at", "-1"}, "--at"},
      {{"--frames", frames, "--at", "nan"}, "--at"},
      {{"--size", "0x10"}, "--size"},
      {{"--size", "640"}, "--size"},
      {{"--size", "640x-1"}, "--size"},
      {{"--size", "5000x10"}, "--size"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--frames"}, "--frames"},
      {{"--every", "5"}, "--every"},  // chooses frames for --frames, which is missing
      {{"--wav", (dir / "no-such-folder" / "x.wav").string()}, "--wav"},
      {{"--frames", "/proc/no-such-folder"}, "--frames"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--drama", kDemo};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const Result r = Trace(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir / "frames"));  // refused before anything was written
}

// The frames written, by name, for each way of choosing them; a picture has the screen's size;
// the transcript is the one without capture. The WAV file's length tells how many frames ran.
TEST_F(StoryTraceCapture, FramesAreChosenByEveryAndAt) {
  const Result plain = Trace({"--drama", kDemo});
  ASSERT_EQ(plain.code, 0) << plain.err;
  const fs::path wav = dir / "run.wav";
  const struct {
    const char* name;
    std::vector<std::string> choose;
    int every;                   // 0: none
    std::vector<int> at;         // frames of --at
  } cases[] = {
      {"default", {}, 60, {}},
      {"every", {"--every", "45"}, 45, {}},
      {"at", {"--at", "0.1,1,0.5,0"}, 0, {6, 60, 30, 0}},
      {"both", {"--every", "100", "--at", "0.01"}, 100, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path frames = dir / c.name;
    std::vector<std::string> args = {"--drama", kDemo, "--frames", frames.string(), "--size", "320x180",
                                     "--wav", wav.string()};
    args.insert(args.end(), c.choose.begin(), c.choose.end());
    const Result r = Trace(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    const Wav sound = ReadWav(wav);
    ASSERT_EQ(sound.frames() % 800, 0);
    const int ran = static_cast<int>(sound.frames() / 800);  // 800 sound frames per picture frame
    ASSERT_GT(ran, 120);
    std::set<std::string> expected;
    for (int k = 0; c.every && k < ran; k += c.every) expected.insert(FrameName(k));
    for (int k : c.at) expected.insert(FrameName(k));
    EXPECT_EQ(Files(frames), expected);
    const auto picture = ReadPicture(frames / *expected.begin());
    EXPECT_EQ(picture->Width(), 320);
    EXPECT_EQ(picture->Height(), 180);
  }
}

// The mix of the whole run, 48 kHz stereo 16-bit: silent until the music starts at 0.5 s, then
// the tone at its own level (unity gain on the stage).
TEST_F(StoryTraceCapture, WavHoldsTheRunsMix) {
  const fs::path drama = dir / "drama";
  scenedrama::WriteTone(drama / "sound/theme.wav", 4.0, 440, 0.5f);
  scenedrama::WriteDrama(drama, {{"ch1", MusicChapter("Listen."), std::nullopt}});
  const Result r = Trace({"--drama", drama.string(), "--wav", (dir / "mix.wav").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "TEXT |Listen.\nEND CHAPTER\n");
  EXPECT_EQ(r.err, "");
  const Wav w = ReadWav(dir / "mix.wav");
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 48000);
  EXPECT_EQ(w.bits, 16);
  EXPECT_GE(w.frames(), 2 * 48000);
  EXPECT_EQ(w.Rms(0, 0.45), 0.0);
  EXPECT_NEAR(w.Rms(0.6, 1.9), 0.5 / std::sqrt(2.0), 0.01);
}

// Two runs with the same options write the same bytes, pictures and sound; the seed is one of
// the options.
TEST_F(StoryTraceCapture, SameOptionsGiveTheSameBytes) {
  const fs::path drama = dir / "drama";
  scenedrama::WriteTone(drama / "sound/theme.wav", 4.0, 440, 0.5f);
  scenedrama::WriteDrama(drama, {{"ch1", MusicChapter("Again."), std::nullopt}});
  for (const char* seed : {"0", "7"}) {
    SCOPED_TRACE(seed);
    std::string first[2];
    for (int run = 0; run < 2; ++run) {
      const fs::path out = dir / ("run" + std::to_string(run));
      fs::remove_all(out);
      const Result r = Trace({"--drama", drama.string(), "--frames", (out / "frames").string(), "--every", "20",
                              "--size", "160x90", "--wav", (out / "mix.wav").string(), "--seed", seed});
      ASSERT_EQ(r.code, 0) << r.err;
      for (const auto& name : Files(out / "frames")) first[run] += name + ":" + ReadFile(out / "frames" / name);
      first[run] += ReadFile(out / "mix.wav");
    }
    EXPECT_FALSE(first[0].empty());
    EXPECT_TRUE(first[0] == first[1]);
  }
}

// Scene data that cannot be read leaves the chapter without its scene: the story plays as
// before and the flow's own text is said once; a chapter without a "Scene2D" entry is no error
// and says nothing.
TEST_F(StoryTraceCapture, UnreadableSceneDataPlaysTheStoryAndSaysSoOnce) {
  const fs::path plain = dir / "plain", damaged = dir / "damaged";
  for (const auto& d : {plain, damaged}) scenedrama::WriteTone(d / "sound/theme.wav", 4.0, 440, 0.5f);
  scenedrama::WriteDrama(plain, {{"ch1", MusicChapter("One."), std::nullopt}});
  scenedrama::WriteDrama(damaged, {{"ch1", MusicChapter("One."), std::vector<std::uint8_t>{'T', 'B', 'S', 'D', 1, 2}}});
  const Result a = Trace({"--drama", plain.string()});
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.err, "");
  const Result b = Trace({"--drama", damaged.string()});
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  std::size_t said = 0;
  for (std::size_t at = b.err.find("scene data load error"); at != std::string::npos;
       at = b.err.find("scene data load error", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << b.err;
}

// The chapter's scene is on the screen: the background's colour in the middle, the character's
// inside its rectangle, at the design size and at half of it.
TEST_F(StoryTraceCapture, SceneDataIsPlayedOnTheStage) {
  WriteSceneDrama(dir / "drama");
  for (const auto& [size, scale] : {std::pair{"1280x720", 1}, std::pair{"640x360", 2}}) {
    SCOPED_TRACE(size);
    const fs::path frames = dir / (std::string("frames-") + size);
    const Result r = Trace({"--drama", (dir / "drama").string(), "--frames", frames.string(), "--at", "0.5", "--size", size});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "TEXT |Look.\nEND CHAPTER\n");
    EXPECT_EQ(r.err, "");
    const auto picture = ReadPicture(frames / FrameName(30));
    EXPECT_EQ(Pixel(*picture, 640 / scale, 600 / scale), kSky);
    EXPECT_EQ(Pixel(*picture, 200 / scale, 250 / scale), kHero);
    EXPECT_EQ(Pixel(*picture, 90 / scale, 250 / scale), kSky);
    EXPECT_EQ(Pixel(*picture, 310 / scale, 250 / scale), kSky);
  }
}

// A damaged picture and a node type the player does not know: the story plays, the rest of the
// scene is shown, and each problem is said once.
TEST_F(StoryTraceCapture, BrokenScenePartsAreLeftOutAndSaidOnce) {
  base::TypeRegistry::Global().Register<GhostDescription>();
  WriteSceneDrama(dir / "drama", true, "\x89PNG damaged");
  const fs::path frames = dir / "frames";
  const Result r = Trace({"--drama", (dir / "drama").string(), "--frames", frames.string(), "--every", "10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "TEXT |Look.\nEND CHAPTER\n");
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (std::size_t at = r.err.find(text); at != std::string::npos; at = r.err.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("art/bg.png"), 1) << r.err;
  EXPECT_EQ(count("Corvanta.Tests.GhostDescription"), 1) << r.err;
  const auto picture = ReadPicture(frames / FrameName(30));
  EXPECT_EQ(Pixel(*picture, 200, 250), kHero);
}

// Pictures that feed only the picture wait for a frame that is drawn: the imposter of a fade
// photographs the character in the first written frame, not when the fade starts, and the
// written frame is the same bytes as when every frame is drawn.
TEST_F(StoryTraceCapture, LazyCapturesGiveTheSamePictures) {
  auto fade = Make<Commands::Scene2D::ObjectTransition>("fade", 0.1f);
  fade->objectID = "hero";
  fade->time = 0.8f;
  fade->type = Commands::Scene2D::ObjectTransition::Type::Fade;
  WriteSceneDrama(dir / "drama", false, {}, {fade});
  const struct {
    const char* name;
    std::vector<std::string> choose;
  } runs[] = {{"all", {"--every", "1"}}, {"one", {"--at", "0.5"}}, {"two", {"--at", "0.2,0.5"}}};
  std::string frame30[3];
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> args = {"--drama", (dir / "drama").string(), "--frames", (dir / runs[i].name).string()};
    args.insert(args.end(), runs[i].choose.begin(), runs[i].choose.end());
    const Result r = Trace(args);
    ASSERT_EQ(r.code, 0) << r.err;
    frame30[i] = ReadFile(dir / runs[i].name / FrameName(30));
    ASSERT_FALSE(frame30[i].empty()) << runs[i].name;
  }
  EXPECT_TRUE(frame30[1] == frame30[0]);
  EXPECT_TRUE(frame30[2] == frame30[0]);
  // Half-way through the fade the character is half over the sky.
  const auto picture = ReadPicture(dir / "one" / FrameName(30));
  const platform::Color32 p = Pixel(*picture, 200, 250);
  EXPECT_NEAR(p.r, (kSky.r + kHero.r) / 2, 10);
  EXPECT_NEAR(p.b, (kSky.b + kHero.b) / 2, 10);
}

// The seed chooses the camera shake: the same seed gives the same picture, another seed
// another one.
TEST_F(StoryTraceCapture, SeedChoosesTheShake) {
  auto shake = Make<Commands::Scene2D::ShakeCamera>("shake", 0);
  shake->layers = std::vector<base::NullableString>{"back", "front"};
  shake->amountX = 40;
  shake->amountY = 40;
  shake->time = 1;
  WriteSceneDrama(dir / "drama", false, {}, {shake});
  const auto frame = [&](const std::string& seed, const std::string& run) {
    const fs::path frames = dir / run;
    const Result r = Trace({"--drama", (dir / "drama").string(), "--frames", frames.string(), "--at", "0.3", "--seed", seed});
    EXPECT_EQ(r.code, 0) << r.err;
    return ReadFile(frames / FrameName(18));
  };
  const std::string a = frame("1", "a"), b = frame("1", "b"), c = frame("2", "c");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
}

// A page curl between two states captures the live scene under the page only in frames that
// are drawn; a frame half-way through, written alone, is the same bytes as when every frame is
// drawn, and it is neither the picture before nor the one after.
TEST_F(StoryTraceCapture, PageCurlCapturesTheLiveSceneOnlyForDrawnFrames) {
  auto remove = Make<Commands::Scene2D::RemoveObject>("remove", 0);
  remove->objectID = "hero";
  auto curl = Make<Commands::SceneTransition::PageCurl>("curl", 0);
  curl->time = 1;
  auto turned = Make<UI::Text>("turned", 0);
  turned->text = "Turned.";
  WriteSceneDrama(dir / "drama", false, {}, {}, std::vector<std::shared_ptr<Command>>{curl, remove, turned});
  const std::string drama = (dir / "drama").string();
  const Result all = Trace({"--drama", drama, "--frames", (dir / "all").string(), "--every", "1", "--size", "320x180"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, "TEXT |Look.\nTEXT |Turned.\nEND CHAPTER\n");
  const std::set<std::string> names = Files(dir / "all");
  ASSERT_GT(names.size(), 150u);
  const std::string before = ReadFile(dir / "all" / *names.begin()), after = ReadFile(dir / "all" / *names.rbegin());
  ASSERT_FALSE(before == after);
  std::vector<int> curling;
  for (int k = 0; k < static_cast<int>(names.size()); ++k) {
    const std::string frame = ReadFile(dir / "all" / FrameName(k));
    if (!(frame == before) && !(frame == after)) curling.push_back(k);
  }
  ASSERT_GT(curling.size(), 30u);  // most of a second of page curl
  const int half = curling[curling.size() / 2];
  char at[32];
  std::snprintf(at, sizeof at, "%.4f", half / 60.0);
  const Result one = Trace({"--drama", drama, "--frames", (dir / "one").string(), "--at", at, "--size", "320x180"});
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(Files(dir / "one"), std::set<std::string>{FrameName(half)});
  EXPECT_TRUE(ReadFile(dir / "one" / FrameName(half)) == ReadFile(dir / "all" / FrameName(half)));
}

// The window back end under a virtual display: the story waits for the reader, a click on the
// window taps and the chapter ends; the pictures read back from the window are the headless
// run's frames.
TEST_F(StoryTraceCapture, WindowShowsTheFramesAndAClickTaps) {
  if (!platform::Window::Available()) GTEST_SKIP() << "built without the window back end";
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool is missing (scripts/install-deps installs them)";
  WriteSceneDrama(dir / "drama");
  const std::string drama = (dir / "drama").string();
  const Result headless = Trace({"--drama", drama, "--frames", (dir / "headless").string(), "--at", "0.5,0.9", "--size", "320x180"});
  ASSERT_EQ(headless.code, 0) << headless.err;

  // The click comes at about 2 s of wall time, long after the line was typed (0.1 s) and the
  // wait began (1 s): without it the story would wait for ever (the timeout ends the run then).
  const fs::path out = dir / "window-out.txt", err = dir / "window-err.txt";
  // Under the leak checker, the libraries SDL loads at a display (D-Bus, display and sound
  // drivers it opens and closes) keep memory of their own to the end: leaks are checked on the
  // headless runs, not here.
  const std::string script =
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 timeout 60 " + tooltest::Quote(std::string(CORVANTA_BINARY_DIR) + "/bin/story-trace") + " --window --drama " +
      tooltest::Quote(drama) + " --frames " + tooltest::Quote((dir / "window").string()) +
      " --at 0.5,0.9 --size 320x180 >" + tooltest::Quote(out.string()) + " 2>" + tooltest::Quote(err.string()) +
      " & pid=$!; sleep 2; xdotool search --sync --name story-trace mousemove --window %1 160 90 click 1; wait $pid";
  const int status = std::system(("xvfb-run -a -s '-screen 0 640x480x24' bash -c " + tooltest::Quote(script)).c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "TEXT |Look.\nEND CHAPTER\n") << ReadFile(err);
  EXPECT_EQ(ReadFile(err).find("cannot read the window"), std::string::npos) << ReadFile(err);
  for (int k : {30, 54}) {
    SCOPED_TRACE(k);
    const auto shown = ReadPicture(dir / "window" / FrameName(k));
    const auto frame = ReadPicture(dir / "headless" / FrameName(k));
    ASSERT_EQ(shown->Width(), frame->Width());
    ASSERT_EQ(shown->Height(), frame->Height());
    EXPECT_TRUE(std::equal(shown->Pixels().begin(), shown->Pixels().end(), frame->Pixels().begin()));
  }
}

}  // namespace
