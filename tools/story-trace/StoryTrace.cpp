// story-trace: plays a chapter (or a drama's chapters) headless on the real engine at 60 frames
// per second, with the General and Content modules and the stage's (the scene, its transitions
// and its sound), and prints what the reader would see and do, one line per event. It taps as
// soon as a line is fully typed and the story waits. A drama chapter's scene data (its
// "Scene2D" module entry) is set up before the chapter plays; pictures of the screen and the
// mix can be written as the run goes (Capture.h).
//
//   story-trace CHAPTER_FILE [--choose I,J,...] [--set NAME=VALUE]... [--interactive] [capture]
//   story-trace --drama DIR [--episode ID] [--chapter ID] [--choose ...] [--set ...] [--interactive]
//               [capture]
//   capture: [--frames DIR] [--every N] [--at S1,S2,...] [--size WxH] [--wav FILE] [--seed N]
//
// Output lines: "TEXT <speaker>|<text>", "CHOICE <i> <text>", "CHOSE <i>", "POPUP <title>|<text>",
// then one of "END CHAPTER", "END EPISODE", "JUMP <chapterId>", then "VAR <name>=<value>" for
// every variable, sorted by name. Line breaks inside a text are written as "\n". On a terminal
// the texts are shown without their rich-text tags.
// Exit codes: 0 an end was reached; 1 bad arguments, a --choose answer out of range, or a
// picture or sound file that cannot be written; 2 the chapter or drama cannot be loaded; 3 play
// stalled (no event for 120 simulated seconds) or went through more than 1000 chapter jumps
// (chapters that jump in a cycle would otherwise play forever). Scene data that cannot be read
// is said once on stderr and the chapter plays without its scene. kHelp below says the same to
// the user (story-trace --help).
//
// Sections: options; the recording view and listener; loading; the run.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "Capture.h"
#include "StoryTrace.h"
#include "base/Guid.h"
#include "base/Log.h"
#include "platform/audio/AudioEngine.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screen.h"
#include "platform/render/SystemInfo.h"
#include "platform/render/Window.h"
#include "platform/audio/WindowAudioOutput.h"
#include "platform/core/App.h"
#include "platform/io/FileSystem.h"
#include "platform/core/GameObject.h"
#include "player/data/BinarySerializer.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/model/DramaData.h"
#include "player/data/DramaDataLoader.h"
#include "player/data/ResourceProvider.h"
#include "player/engine/ContentModule.h"
#include "player/engine/Engine.h"
#include "player/engine/General.h"
#include "player/engine/ReaderTextSettings.h"
#include "player/engine/TypewriterText.h"
#include "player/model/commands/Chapter.h"
#include "player/scene/Scene2D.h"
#include "player/scene/StageBuilder.h"

namespace {

using namespace Corvanta::Player;
using Corvanta::Player::Drama::DramaData;
using Corvanta::Player::Drama::DramaDataLoader;
using Corvanta::Player::Drama::Scene2DData;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kStallSeconds = 120.0;
constexpr int kMaxChapterJumps = 1000;
// The drama data image inside a drama folder.
constexpr const char* kDramaFile = "drama.dat";
// The key of a chapter's scene data among its module data files.
constexpr const char* kSceneModule = "Scene2D";

// ---- Options -----------------------------------------------------------------------------------

struct Options {
  std::string chapterFile;
  std::string dramaDir;
  std::optional<std::string> episode;
  std::optional<std::string> chapter;
  std::deque<int> choose;
  std::vector<std::pair<std::string, std::string>> sets;
  bool interactive = false;
  // Shows the screen in a window at 60 frames per second, with clicks as taps and the mix on
  // the sound device (when no --wav takes it).
  bool window = false;
  storytrace::CaptureOptions capture;
};

constexpr const char* kUsage =
    "usage: story-trace CHAPTER_FILE [--choose I,J,...] [--set NAME=VALUE]... [--interactive] [capture]\n"
    "       story-trace --drama DIR [--episode ID] [--chapter ID] [--choose I,J,...]\n"
    "                   [--set NAME=VALUE]... [--interactive] [capture]\n"
    "capture: [--frames DIR] [--every N] [--at S1,S2,...] [--size WxH] [--wav FILE] [--seed N] [--window]\n";

constexpr const char* kHelp =
    "Plays a chapter (or a drama's chapters) on the story engine at 60 frames per second and\n"
    "prints what the reader sees, one line per event. It taps as soon as a line is fully typed\n"
    "and the story waits.\n"
    "\n"
    "  CHAPTER_FILE       a chapter image, played from its first state\n"
    "  --drama DIR        the drama in DIR (DIR/drama.dat and the chapter images it names):\n"
    "                     plays its first chapter and follows every jump to another chapter;\n"
    "                     the variables go on from chapter to chapter\n"
    "  --episode ID       with --drama: look for the chapter in this episode only\n"
    "  --chapter ID       with --drama: start with this chapter instead of the first\n"
    "  --choose I,J,...   the answers to the choices and yes/no popups, in order; a choice's\n"
    "                     answers count from 0, a yes/no popup takes 0 (yes) or 1 (no); once\n"
    "                     they are used up, 0 is taken; an answer out of range is an error\n"
    "  --set NAME=VALUE   stores a variable before the first state runs (repeatable)\n"
    "  --interactive      waits for Enter before each tap and reads each answer from\n"
    "                     standard input (--choose answers once standard input ends)\n"
    "  -h, --help         this text\n"
    "\n"
    "A drama chapter's scene data (its \"Scene2D\" module entry) is set up on the stage before\n"
    "the chapter plays; scene data that cannot be read is said once and the story plays without\n"
    "it. What the screen shows and the mix can be kept:\n"
    "  --frames DIR       writes PNG pictures of the screen into DIR as frame-NNNNNN.png, frame k\n"
    "                     being the frame at simulated time k/60 s (frame 0 the first); every\n"
    "                     60th frame unless --every or --at choose others\n"
    "  --every N          with --frames: every Nth frame (0, N, 2N, ...)\n"
    "  --at S1,S2,...     with --frames: the first frame at or after each time in seconds\n"
    "  --size WxH         the screen size (default 1280x720)\n"
    "  --wav FILE         writes the whole run's mix as a 48 kHz stereo 16-bit WAV file\n"
    "  --seed N           seeds every random source (default 0): the same options give the same\n"
    "                     bytes\n"
    "  --window           shows the screen in a window at 60 frames per second; a click is a\n"
    "                     tap (nothing is tapped for you) and the sound plays unless --wav\n"
    "                     takes it; closing the window ends the run; without a display it\n"
    "                     says so (exit 1); --frames then writes what the window shows\n"
    "Only the frames written (or shown) are rendered.\n"
    "\n"
    "Output, one line per event:\n"
    "  TEXT <speaker>|<text>     a line of the text box\n"
    "  CHOICE <i> <text>         a choice's answer i\n"
    "  POPUP <title>|<text>      a popup (a yes/no popup is answered like a choice)\n"
    "  CHOSE <i>                 the answer taken\n"
    "  END CHAPTER, END EPISODE or JUMP <chapterId>   where the chapter stopped\n"
    "  VAR <name>=<value>        at the end, every variable, sorted by name\n"
    "A line break inside a text is written as \\n. On a terminal the texts are shown without\n"
    "their rich-text tags; written to a file or a pipe they are kept as they are.\n"
    "\n"
    "Exit codes: 0 an end was reached; 1 bad arguments (or a --choose answer out of range, or a\n"
    "picture or sound file that cannot be written);\n"
    "2 the chapter or drama cannot be loaded; 3 play stalled (no event for 120 simulated\n"
    "seconds) or went through more than 1000 chapter jumps.\n";

bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stoi(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size() && out >= 0;
}

// Whole numbers and decimals as typed: digits only (no sign, no spaces), '.' decimal point.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool IsCaptureOption(const std::string& a) {
  return a == "--frames" || a == "--every" || a == "--at" || a == "--size" || a == "--wav" || a == "--seed";
}

// One capture option's value into `c`; the message for a bad value.
std::optional<std::string> ParseCaptureOption(const std::string& a, const std::string& v, storytrace::CaptureOptions& c) {
  const auto bad = [&](const std::string& what) { return a + " takes " + what + ": " + v; };
  if (a == "--frames") {
    if (v.empty()) return bad("a folder");
    c.framesDir = v;
  } else if (a == "--every") {
    std::uint64_t n = 0;
    if (!ParseUnsigned(v, n) || n == 0 || n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return bad("a whole number above 0");
    c.every = static_cast<int>(n);
  } else if (a == "--at") {
    c.at.clear();
    for (std::size_t start = 0;;) {
      const std::size_t comma = v.find(',', start);
      double s = 0;
      if (!ParseSeconds(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start), s))
        return bad("times in seconds separated by commas");
      c.at.push_back(s);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  } else if (a == "--size") {
    const int most = platform::SystemInfo::maxTextureSize();
    const std::size_t x = v.find('x');
    std::uint64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), w) || !ParseUnsigned(v.substr(x + 1), h) || w == 0 ||
        h == 0 || w > static_cast<std::uint64_t>(most) || h > static_cast<std::uint64_t>(most))
      return bad("WIDTHxHEIGHT, each from 1 to " + std::to_string(most));
    c.width = static_cast<int>(w);
    c.height = static_cast<int>(h);
  } else if (a == "--wav") {
    if (v.empty()) return bad("a file name");
    c.wavFile = v;
  } else if (a == "--seed") {
    if (!ParseUnsigned(v, c.seed)) return bad("a whole number from 0 to 18446744073709551615");
  }
  return std::nullopt;
}

// What the command line asks for: options to run with, or help, or an error already reported.
struct Parsed {
  enum class Kind { Run, Help, Error } kind = Kind::Error;
  Options options;
};

Parsed ParseOptions(int argc, char** argv) {
  Parsed parsed;
  Options& o = parsed.options;
  auto fail = [&parsed](const std::string& message) {
    std::cerr << "story-trace: " << message << "\n" << kUsage << "(story-trace --help explains every option)\n";
    parsed.kind = Parsed::Kind::Error;
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      parsed.kind = Parsed::Kind::Help;
      return parsed;
    }
    const bool takesValue =
        a == "--drama" || a == "--episode" || a == "--chapter" || a == "--choose" || a == "--set" || IsCaptureOption(a);
    std::string v;
    if (takesValue) {
      if (i + 1 >= argc) return fail(a + " needs a value");
      v = argv[++i];
    }
    if (a == "--interactive") {
      o.interactive = true;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--drama") {
      o.dramaDir = v;
    } else if (a == "--episode") {
      o.episode = v;
    } else if (a == "--chapter") {
      o.chapter = v;
    } else if (a == "--choose") {
      std::size_t start = 0;
      while (start <= v.size()) {
        const std::size_t comma = v.find(',', start);
        const std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int n = 0;
        if (!ParseInt(item, n)) return fail("--choose takes numbers separated by commas: " + v);
        o.choose.push_back(n);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--set") {
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return fail("--set takes NAME=VALUE: " + v);
      o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (IsCaptureOption(a)) {
      if (auto error = ParseCaptureOption(a, v, o.capture)) return fail(*error);
    } else if (!a.empty() && a[0] == '-') {
      return fail("unknown option " + a);
    } else if (o.chapterFile.empty()) {
      o.chapterFile = a;
    } else {
      return fail("one chapter file only: " + a);
    }
  }
  if (o.capture.framesDir.empty() && (o.capture.every > 0 || !o.capture.at.empty()))
    return fail("--every and --at choose the frames that --frames writes: give --frames DIR");
  if (o.chapterFile.empty() && o.dramaDir.empty()) return fail("give a chapter file or --drama DIR");
  if (!o.chapterFile.empty() && !o.dramaDir.empty()) return fail("give a chapter file or --drama DIR, not both");
  if (o.dramaDir.empty() && (o.episode || o.chapter)) return fail("--episode and --chapter need --drama");
  parsed.kind = Parsed::Kind::Run;
  return parsed;
}

// One event per line: line breaks inside a text are written as "\n".
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// ---- The recording view and listener -------------------------------------------------------

// Writes the event lines. A text goes out as it is in the chapter (the transcript), except on
// a terminal, where a reader sees it without its rich-text tags.
class Printer {
 public:
  explicit Printer(std::ostream& out) : out_(out) {}
  void Line(const std::string& line) {
    out_ << line << '\n' << std::flush;
    ++events;
  }
  std::string Text(const std::string& text) const {
    if (!terminal_) return OneLine(text);
    const TypewriterText parsed(text);
    return OneLine(parsed.Tokens() ? parsed.PlainText() : text);
  }
  long events = 0;

 private:
  std::ostream& out_;
  bool terminal_ = ::isatty(STDOUT_FILENO) == 1;
};

// Records what the text box would show and types at the text box's default speed.
class TraceView : public IContentView {
 public:
  explicit TraceView(Printer& out) : out_(out) {}

  void SetVisible(bool) override {}
  void SetText(const std::string& speaker, const std::string& text) override {
    out_.Line("TEXT " + out_.Text(speaker) + "|" + out_.Text(text));
    length_ = TypewriterText(text).VisibleLength();
    typed_ = 0;
    typing_ = length_ > 0;
  }
  void SetBackgroundOpacity(float) override {}
  void CompleteTyping() override { typing_ = false; }
  bool IsTypingDone() override { return !typing_; }
  void ShowAutoMode(bool) override {}
  void ShowReadyIcon(bool on) override { ready = on; }
  void ClearQuestions() override { questions.clear(); }
  void AddQuestion(const std::string& text, const std::string&, Action onChoice) override {
    out_.Line("CHOICE " + std::to_string(questions.size()) + " " + out_.Text(text));
    questions.push_back(std::move(onChoice));
  }
  void CloseAllModals() override { popup.clear(); }
  void ShowPopup(const std::string& title, const std::string& text, Action onClose) override {
    out_.Line("POPUP " + out_.Text(title) + "|" + out_.Text(text));
    popup = {std::move(onClose)};
  }
  void ShowPopupYesNo(const std::string& title, const std::string& text, Action onYes, Action onNo) override {
    out_.Line("POPUP " + out_.Text(title) + "|" + out_.Text(text));
    popup = {std::move(onYes), std::move(onNo)};
  }

  void Tick(float dt) {
    if (!typing_) return;
    typed_ += static_cast<float>(TypewriterText::DefaultCharsPerSecond) * dt;
    if (typed_ >= static_cast<float>(length_)) typing_ = false;
  }

  bool ready = false;
  std::vector<Action> questions;
  // The open popup's buttons: one (close) or two (yes, no); empty when none is open.
  std::vector<Action> popup;

 private:
  Printer& out_;
  bool typing_ = false;
  float typed_ = 0;
  int length_ = 0;
};

class TraceListener : public IContentListener {
 public:
  enum class End { None, Chapter, Episode, Jump };

  explicit TraceListener(Printer& out) : out_(out) {}

  void OnInput(const std::string&) override {}
  bool CanChoose(const std::string&, const std::string&, const std::string&) override { return true; }
  void OnChapterEnd(const std::string&) override { Stop(End::Chapter, "END CHAPTER"); }
  void OnJumpToChapter(const std::string&, const std::string& chapterId) override {
    if (Stop(End::Jump, "JUMP " + OneLine(chapterId))) nextChapter = chapterId;
  }
  void OnEpisodeEnd(const std::string&) override { Stop(End::Episode, "END EPISODE"); }
  void OnPaused(bool) override {}

  End end = End::None;
  std::string nextChapter;

 private:
  // Only the first stop of a chapter counts.
  bool Stop(End kind, const std::string& line) {
    if (end != End::None) return false;
    end = kind;
    out_.Line(line);
    return true;
  }
  Printer& out_;
};

// ---- Loading -----------------------------------------------------------------------------------

std::shared_ptr<Chapter> ReadChapterImage(const std::optional<base::Bytes>& bytes) {
  if (!bytes) return nullptr;
  return DramaDataLoader::LoadChapter(base::ByteSpan(*bytes));
}

std::optional<base::Bytes> LoadResource(const std::string& path) {
  std::optional<base::Bytes> out;
  ResourceProvider::LoadData(path, ResourceProvider::BytesCallback([&](std::optional<base::Bytes> b) {
                               out = std::move(b);
                             }));
  return out;
}

std::shared_ptr<DramaData> LoadDrama() {
  auto bytes = LoadResource(kDramaFile);
  if (!bytes) return nullptr;
  DeserializeOptions options;
  options.typeFactory = DramaDataLoader::ChapterTypeFactory;  // knows the legacy drama names
  auto drama = BinarySerializer::Deserialize<std::shared_ptr<DramaData>>(base::ByteSpan(*bytes), &options);
  if (!drama) std::cerr << "story-trace: " << kDramaFile << " is damaged: " << drama.error() << "\n";
  return std::move(drama).ValueOr(nullptr);
}

// The chapter entry with that id: in the given episode, or in any episode when none is given.
std::shared_ptr<DramaData::Chapter> FindChapter(const DramaData& drama, const std::optional<std::string>& episodeId,
                                                const std::optional<std::string>& chapterId) {
  if (!drama.episodes) return nullptr;
  for (const auto& episode : *drama.episodes) {
    if (!episode || (episodeId && episode->id != *episodeId) || !episode->chapters) continue;
    for (const auto& chapter : *episode->chapters) {
      if (!chapter) continue;
      if (!chapterId || chapter->id == *chapterId) return chapter;
    }
    if (episodeId) break;
  }
  return nullptr;
}

// ---- The run -----------------------------------------------------------------------------------

class Run {
 public:
  Run(Options options, std::ostream& out) : options_(std::move(options)), out_(out), view_(out_), listener_(out_) {}

  int Main() {
    SayEachProblemOnce();
    DramaDataLoader::RegisterTypes();
    // Every random source draws from the run's seed, so the same options give the same bytes.
    base::SeedGuid(options_.capture.seed);
    platform::Screen::SetResolution(options_.capture.width, options_.capture.height);
    platform::App::Current().input().SetScreenSize(options_.capture.width, options_.capture.height);
    if (options_.window) {
      std::string error;
      window_ = platform::Window::Open("story-trace", options_.capture.width, options_.capture.height, &error);
      if (!window_) {
        std::cerr << "story-trace: --window: " << error << "\n";
        return 1;
      }
      if (options_.capture.wavFile.empty()) {
        sound_ = platform::OpenWindowAudioOutput(&error);
        if (sound_) {
          platform::AudioEngine::Shared().SetOutput(sound_);
        } else {
          std::cerr << "story-trace: --window: playing without sound: " << error << "\n";
        }
      }
    }
    if (!capture_.Open(options_.capture, window_.get())) return 1;
    Content::SetView(&view_);
    Content::SetListener(&listener_);
    auto object = platform::GameObject::Create("Player");
    object->AddComponent<General>();
    object->AddComponent<Content>();
    stage_ = Scene2D::StageBuilder::Build();
    if (auto* scene = stage_.scene.Get()) scene->random.Seed(options_.capture.seed);
    ReaderTextSettings settings;
    Engine::ApplyReaderSettings(&settings);
    platform::App::Current().AddFrameService("story-trace", [this] {
      const float dt = platform::App::Current().clock().deltaTime();
      view_.Tick(dt);
      engine_.Update(dt);
    });

    const int code = PlayAll();
    // The pictures and the sound so far are kept whatever the end was.
    const bool written = capture_.Finish();
    base::SetLogSink({});
    return code == 0 && !written ? 1 : code;
  }

  std::int64_t frames() const { return capture_.framesPresented(); }

 private:
  int PlayAll() {
    std::shared_ptr<Chapter> chapter = options_.dramaDir.empty() ? LoadChapterFile() : LoadFirstDramaChapter();
    if (!chapter) return 2;
    bool first = true;
    for (int jumps = 0;; ++jumps) {
      const Outcome outcome = Play(chapter, first);
      if (outcome == Outcome::BadAnswer) return 1;
      if (outcome == Outcome::Closed) return 0;
      if (outcome == Outcome::Stalled) {
        std::cerr << "story-trace: play stalled: no event for " << kStallSeconds << " simulated seconds\n";
        return 3;
      }
      first = false;
      if (listener_.end != TraceListener::End::Jump || options_.dramaDir.empty()) break;
      if (jumps == kMaxChapterJumps) {
        std::cerr << "story-trace: more than " << kMaxChapterJumps
                  << " chapter jumps in one run: the chapters jump in a cycle\n";
        return 3;
      }
      chapter = LoadDramaChapter(listener_.nextChapter);
      if (!chapter) return 2;
    }
    std::map<std::string, std::string> sorted;
    for (const auto& [name, value] : Engine::Variables()) sorted[name] = value;
    for (const auto& [name, value] : sorted) out_.Line("VAR " + OneLine(name) + "=" + OneLine(value));
    return 0;
  }

  // Warnings and errors go to stderr once each: a damaged texture or an unknown node type is
  // said once, not at every state that uses it.
  static void SayEachProblemOnce() {
    // The pictures are written on worker threads, which may log too.
    base::SetLogSink([said = std::set<std::string>(), mutex = std::make_shared<std::mutex>()](
                         base::LogLevel level, const std::string& text) mutable {
      if (level < base::LogLevel::Warning) return;
      std::lock_guard lock(*mutex);
      if (!said.insert(text).second) return;
      std::fprintf(stderr, "[%s] %s\n", base::LogLevelName(level), text.c_str());
    });
  }

  std::shared_ptr<Chapter> LoadChapterFile() {
    auto chapter = ReadChapterImage(platform::ReadAllBytes(options_.chapterFile));
    if (!chapter) std::cerr << "story-trace: cannot load the chapter image " << options_.chapterFile << "\n";
    return chapter;
  }

  std::shared_ptr<Chapter> LoadFirstDramaChapter() {
    if (!platform::FileExists(options_.dramaDir + "/" + kDramaFile)) {
      std::cerr << "story-trace: no " << kDramaFile << " in " << options_.dramaDir << "\n";
      return nullptr;
    }
    ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(options_.dramaDir));
    drama_ = LoadDrama();
    if (!drama_) {
      std::cerr << "story-trace: cannot read the drama data " << options_.dramaDir << "/" << kDramaFile << "\n";
      return nullptr;
    }
    return LoadEntry(FindChapter(*drama_, options_.episode, options_.chapter),
                     options_.chapter.value_or("(first)"));
  }

  std::shared_ptr<Chapter> LoadDramaChapter(const std::string& id) {
    return LoadEntry(FindChapter(*drama_, std::nullopt, id), id);
  }

  std::shared_ptr<Chapter> LoadEntry(const std::shared_ptr<DramaData::Chapter>& entry, const std::string& id) {
    if (!entry) {
      std::cerr << "story-trace: the drama has no chapter " << id
                << (options_.episode ? " in episode " + *options_.episode : std::string()) << "\n";
      return nullptr;
    }
    SetUpScene(*entry);
    auto chapter = ReadChapterImage(LoadResource(base::OrEmpty(entry->path)));
    if (!chapter) std::cerr << "story-trace: cannot load the chapter " << id << " from " << base::OrEmpty(entry->path) << "\n";
    return chapter;
  }

  // As the app does before a chapter plays: the scene data of the chapter's "Scene2D" entry
  // gives the scene its size, layers and descriptions. A chapter without one plays on an empty
  // stage; one whose scene data cannot be read does too, and says so.
  void SetUpScene(const DramaData::Chapter& entry) {
    std::shared_ptr<Scene2DData> data;
    const std::string* path = entry.modules ? entry.modules->Find(kSceneModule) : nullptr;
    if (path) {
      // Read as the scene data loader reads, noting the node types it does not know: their
      // descriptions are left out (null), which the loader does silently.
      std::set<std::string> unknown;
      DramaDataLoader::ReadBin<std::shared_ptr<Scene2DData>>(
          *path, [&](std::shared_ptr<Scene2DData> d) { data = std::move(d); },
          [&unknown](const std::string& typeName) {
            base::ObjectRef made = DramaDataLoader::Scene2DTypeFactory(typeName);
            if (!made) unknown.insert(typeName);
            return made;
          });
      const std::string chapter = "story-trace: chapter " + base::OrEmpty(entry.id) + ": ";
      if (!data) {
        std::cerr << chapter << "scene data load error\n";
      } else {
        for (const auto& name : unknown)
          std::cerr << chapter << "scene data: no node type " << name << "; its objects are left out\n";
      }
    }
    if (data) {
      Scene2D::Scene2D::SetSceneSize(data->width, data->height);
      Scene2D::Scene2D::SetSceneLayers(data->layers);
      Scene2D::Scene2D::SetDescriptions(data->descriptions, nullptr);
    } else {
      Scene2D::Scene2D::SetSceneLayers(std::nullopt);
      Scene2D::Scene2D::SetDescriptions(std::nullopt, nullptr);
    }
  }

  enum class Outcome { Ended, Stalled, BadAnswer, Closed };

  // Before a frame at the window: its clicks are the frame's taps, and the frame waits for its
  // time (60 frames per second of the wall clock). False once the window was closed.
  bool WindowFrame() {
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    if (nextFrame_ == Clock::time_point{} || nextFrame_ < now - std::chrono::milliseconds(100)) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += std::chrono::microseconds(16667);
    return window_->PumpEvents(platform::App::Current().input());
  }

  // Plays one chapter to its end.
  Outcome Play(const std::shared_ptr<Chapter>& chapter, bool first) {
    // The variables go on from chapter to chapter, as the reader's save carries them.
    VariableDictionary carried;
    if (!first) carried = Engine::Variables();
    listener_.end = TraceListener::End::None;
    Engine::SetChapter(chapter, nullptr);
    for (const auto& [name, value] : carried) Engine::Variables()[name] = value;
    for (const auto& [name, value] : options_.sets) Engine::Variables()[name] = value;
    Engine::Load(std::nullopt, nullptr);

    double now = 0, lastEvent = 0;
    long seen = out_.events;
    while (listener_.end == TraceListener::End::None) {
      if (window_ && !WindowFrame()) return Outcome::Closed;
      platform::App::Current().Tick(kFrame);
      now += kFrame;
      if (out_.events != seen) {
        seen = out_.events;
        lastEvent = now;
      }
      if (listener_.end != TraceListener::End::None) break;
      // A reader at a window may take as long as they like.
      if (!window_ && now - lastEvent > kStallSeconds) return Outcome::Stalled;
      if (answering_ || !view_.ready) continue;
      if (view_.popup.size() == 2) {
        const std::optional<int> n = Answer(2, true);
        if (!n) return Outcome::BadAnswer;
        Post([this, n = *n] {
          auto buttons = std::move(view_.popup);
          view_.popup.clear();
          out_.Line("CHOSE " + std::to_string(n));
          buttons[static_cast<std::size_t>(n)]();
        });
      } else if (view_.popup.size() == 1) {
        WaitForEnter();
        Post([this] {
          auto buttons = std::move(view_.popup);
          view_.popup.clear();
          buttons[0]();
        });
      } else if (!view_.questions.empty()) {
        const std::optional<int> n = Answer(static_cast<int>(view_.questions.size()), false);
        if (!n) return Outcome::BadAnswer;
        Post([this, n = *n] {
          auto questions = std::move(view_.questions);
          view_.questions.clear();
          out_.Line("CHOSE " + std::to_string(n));
          questions[static_cast<std::size_t>(n)]();
        });
      } else if (!window_) {
        WaitForEnter();
        platform::Input& input = platform::App::Current().input();
        input.InjectTap(static_cast<float>(input.screenWidth()) / 2, static_cast<float>(input.screenHeight()) / 2);
      }
    }
    return Outcome::Ended;
  }

  // Runs `answer` in the next frame, never from inside the view call that asked.
  void Post(std::function<void()> answer) {
    platform::App::Current().Post([this, answer = std::move(answer)] {
      answering_ = false;
      answer();
    });
    answering_ = true;
  }

  // The answer to a question with `count` buttons (a yes/no popup when `yesNo`): typed by the
  // reader in interactive mode, asked again until it is one of the buttons; else the next
  // number of --choose (0 once they are used up). None, with a message, when a --choose number
  // is not one of the buttons.
  std::optional<int> Answer(int count, bool yesNo) {
    const std::string allowed =
        yesNo ? "0 (yes) or 1 (no)" : count == 1 ? "0" : "a number from 0 to " + std::to_string(count - 1);
    if (options_.interactive && !stdinClosed_) {
      for (;;) {
        std::cerr << (yesNo ? "0 yes, 1 no> " : "choose 0-" + std::to_string(count - 1) + "> ") << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) {
          stdinClosed_ = true;
          break;
        }
        int n = 0;
        if (ParseInt(line, n) && n < count) {
          promptedAt_ = out_.events;
          return n;
        }
        std::cerr << "please type " << allowed << "\n";
      }
    }
    int n = 0;
    if (!options_.choose.empty()) {
      n = options_.choose.front();
      options_.choose.pop_front();
    }
    if (n >= count) {
      std::cerr << "story-trace: --choose answer " << n << " is out of range: "
                << (yesNo ? "a yes/no popup" : "this choice") << " takes " << allowed << "\n";
      return std::nullopt;
    }
    return n;
  }

  // In interactive mode, waits for Enter before a tap. A tap that showed nothing new (the story
  // went on to its next wait point without a line to show) is said so before the next prompt,
  // so that the reader does not take the quiet for a hang.
  void WaitForEnter() {
    if (!options_.interactive || stdinClosed_) return;
    if (promptedAt_ && *promptedAt_ == out_.events) std::cerr << "(waiting: nothing new to show, the story waits for a tap)\n";
    std::cerr << "[Enter]" << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) stdinClosed_ = true;
    promptedAt_ = out_.events;
  }

  Options options_;
  Printer out_;
  TraceView view_;
  TraceListener listener_;
  Engine engine_;
  storytrace::Capture capture_;
  std::unique_ptr<platform::Window> window_;
  std::shared_ptr<platform::AudioOutput> sound_;
  std::chrono::steady_clock::time_point nextFrame_;
  Scene2D::Stage stage_;
  std::shared_ptr<DramaData> drama_;
  bool answering_ = false;  // an answer is posted for the next frame
  bool stdinClosed_ = false;
  std::optional<long> promptedAt_;  // the event count when the reader last answered a prompt
};

}  // namespace

int storytrace::Main(int argc, char** argv, std::ostream& out, RunStats* stats) {
  Parsed parsed = ParseOptions(argc, argv);
  if (parsed.kind == Parsed::Kind::Help) {
    out << kUsage << "\n" << kHelp;
    return 0;
  }
  if (parsed.kind == Parsed::Kind::Error) return 1;
  int code = 0;
  {
    Run run(std::move(parsed.options), out);
    code = run.Main();
    if (stats) stats->frames = run.frames();
    // Components go before the engine and the process-wide registries they sign out of.
    platform::App::Reset();
  }
  Corvanta::Player::Scene2D::Scene2D::ResetStatics();
  platform::AudioEngine::ResetShared();
  platform::Graphics::Reset();
  platform::Screen::Reset();
  Content::ResetStatics();
  Engine::ResetStatics();
  return code;
}
