// story-trace: plays a chapter (or a drama's chapters) headless on the real engine with the
// General and Content modules at 60 frames per second, and prints what the reader would see
// and do, one line per event. It taps as soon as a line is fully typed and the story waits.
//
//   story-trace CHAPTER_FILE [--choose I,J,...] [--set NAME=VALUE]... [--interactive]
//   story-trace --drama DIR [--episode ID] [--chapter ID] [--choose ...] [--set ...] [--interactive]
//
// Output lines: "TEXT <speaker>|<text>", "CHOICE <i> <text>", "CHOSE <i>", "POPUP <title>|<text>",
// then one of "END CHAPTER", "END EPISODE", "JUMP <chapterId>", then "VAR <name>=<value>" for
// every variable, sorted by name. Line breaks inside a text are written as "\n".
// Exit codes: 0 an end was reached; 1 bad arguments; 2 the chapter or drama cannot be loaded;
// 3 play stalled (no event for 120 simulated seconds) or went through more than 1000 chapter
// jumps (chapters that jump in a cycle would otherwise play forever).
//
// Sections: options; the recording view and listener; loading; the run.
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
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

namespace {

using namespace Corvanta::Player;
using Corvanta::Player::Drama::DramaData;
using Corvanta::Player::Drama::DramaDataLoader;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kStallSeconds = 120.0;
constexpr int kMaxChapterJumps = 1000;
// The drama data image inside a drama folder.
constexpr const char* kDramaFile = "drama.dat";

// ---- Options -----------------------------------------------------------------------------------

struct Options {
  std::string chapterFile;
  std::string dramaDir;
  std::optional<std::string> episode;
  std::optional<std::string> chapter;
  std::deque<int> choose;
  std::vector<std::pair<std::string, std::string>> sets;
  bool interactive = false;
};

void Usage() {
  std::cerr << "usage: story-trace CHAPTER_FILE [--choose I,J,...] [--set NAME=VALUE]... [--interactive]\n"
               "       story-trace --drama DIR [--episode ID] [--chapter ID] [--choose I,J,...]\n"
               "                   [--set NAME=VALUE]... [--interactive]\n";
}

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

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--interactive") {
      o.interactive = true;
    } else if (a == "--drama") {
      if (!value(o.dramaDir)) return std::nullopt;
    } else if (a == "--episode") {
      if (!value(v)) return std::nullopt;
      o.episode = v;
    } else if (a == "--chapter") {
      if (!value(v)) return std::nullopt;
      o.chapter = v;
    } else if (a == "--choose") {
      if (!value(v)) return std::nullopt;
      std::size_t start = 0;
      while (start <= v.size()) {
        const std::size_t comma = v.find(',', start);
        const std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int n = 0;
        if (!ParseInt(item, n)) {
          std::cerr << "story-trace: --choose takes numbers separated by commas: " << v << "\n";
          return std::nullopt;
        }
        o.choose.push_back(n);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--set") {
      if (!value(v)) return std::nullopt;
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::cerr << "story-trace: --set takes NAME=VALUE: " << v << "\n";
        return std::nullopt;
      }
      o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "story-trace: unknown option " << a << "\n";
      return std::nullopt;
    } else if (o.chapterFile.empty()) {
      o.chapterFile = a;
    } else {
      return std::nullopt;
    }
  }
  if (o.chapterFile.empty() == o.dramaDir.empty()) return std::nullopt;
  if (o.dramaDir.empty() && (o.episode || o.chapter)) return std::nullopt;
  return o;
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

class Printer {
 public:
  void Line(const std::string& line) {
    std::cout << line << '\n' << std::flush;
    ++events;
  }
  long events = 0;
};

// Records what the text box would show and types at the text box's default speed.
class TraceView : public IContentView {
 public:
  explicit TraceView(Printer& out) : out_(out) {}

  void SetVisible(bool) override {}
  void SetText(const std::string& speaker, const std::string& text) override {
    out_.Line("TEXT " + OneLine(speaker) + "|" + OneLine(text));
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
    out_.Line("CHOICE " + std::to_string(questions.size()) + " " + OneLine(text));
    questions.push_back(std::move(onChoice));
  }
  void CloseAllModals() override { popup.clear(); }
  void ShowPopup(const std::string& title, const std::string& text, Action onClose) override {
    out_.Line("POPUP " + OneLine(title) + "|" + OneLine(text));
    popup = {std::move(onClose)};
  }
  void ShowPopupYesNo(const std::string& title, const std::string& text, Action onYes, Action onNo) override {
    out_.Line("POPUP " + OneLine(title) + "|" + OneLine(text));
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
  try {
    return BinarySerializer::Deserialize<std::shared_ptr<DramaData>>(base::ByteSpan(*bytes), &options);
  } catch (const std::exception& e) {
    std::cerr << "story-trace: " << kDramaFile << " is damaged: " << e.what() << "\n";
    return nullptr;
  }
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
  explicit Run(Options options) : options_(std::move(options)), view_(out_), listener_(out_) {}

  int Main() {
    base::SetLogLevel(base::LogLevel::Warning);
    DramaDataLoader::RegisterTypes();
    Content::SetView(&view_);
    Content::SetListener(&listener_);
    auto object = platform::GameObject::Create("Player");
    object->AddComponent<General>();
    object->AddComponent<Content>();
    ReaderTextSettings settings;
    Engine::ApplyReaderSettings(&settings);
    platform::App::Current().AddFrameService("story-trace", [this] {
      const float dt = platform::App::Current().clock().deltaTime();
      view_.Tick(dt);
      engine_.Update(dt);
    });

    std::shared_ptr<Chapter> chapter = options_.dramaDir.empty() ? LoadChapterFile() : LoadFirstDramaChapter();
    if (!chapter) return 2;
    bool first = true;
    for (int jumps = 0;; ++jumps) {
      if (!Play(chapter, first)) {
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

 private:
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
    auto chapter = ReadChapterImage(LoadResource(base::OrEmpty(entry->path)));
    if (!chapter) std::cerr << "story-trace: cannot load the chapter " << id << " from " << base::OrEmpty(entry->path) << "\n";
    return chapter;
  }

  // Plays one chapter to its end; false when play stalls.
  bool Play(const std::shared_ptr<Chapter>& chapter, bool first) {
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
      platform::App::Current().Tick(kFrame);
      now += kFrame;
      if (out_.events != seen) {
        seen = out_.events;
        lastEvent = now;
      }
      if (listener_.end != TraceListener::End::None) break;
      if (now - lastEvent > kStallSeconds) return false;
      if (answering_ || !view_.ready) continue;
      if (view_.popup.size() == 2) {
        const int n = Answer(2);
        Post([this, n] {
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
        const int n = Answer(static_cast<int>(view_.questions.size()));
        Post([this, n] {
          auto questions = std::move(view_.questions);
          view_.questions.clear();
          out_.Line("CHOSE " + std::to_string(n));
          questions[static_cast<std::size_t>(n)]();
        });
      } else {
        WaitForEnter();
        platform::Input& input = platform::App::Current().input();
        input.InjectTap(static_cast<float>(input.screenWidth()) / 2, static_cast<float>(input.screenHeight()) / 2);
      }
    }
    return true;
  }

  // Runs `answer` in the next frame, never from inside the view call that asked.
  void Post(std::function<void()> answer) {
    platform::App::Current().Post([this, answer = std::move(answer)] {
      answering_ = false;
      answer();
    });
    answering_ = true;
  }

  // The next number: typed by the reader in interactive mode, else from --choose (0 once it is
  // used up). A number outside 0..count-1 picks 0.
  int Answer(int count) {
    if (options_.interactive && !stdinClosed_) {
      for (;;) {
        std::cerr << "choose 0-" << count - 1 << "> " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) {
          stdinClosed_ = true;
          break;
        }
        int n = 0;
        if (ParseInt(line, n) && n < count) return n;
      }
    }
    int n = 0;
    if (!options_.choose.empty()) {
      n = options_.choose.front();
      options_.choose.pop_front();
    }
    return n < count ? n : 0;
  }

  void WaitForEnter() {
    if (!options_.interactive || stdinClosed_) return;
    std::cerr << "[Enter]" << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) stdinClosed_ = true;
  }

  Options options_;
  Printer out_;
  TraceView view_;
  TraceListener listener_;
  Engine engine_;
  std::shared_ptr<DramaData> drama_;
  bool answering_ = false;  // an answer is posted for the next frame
  bool stdinClosed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = ParseOptions(argc, argv);
  if (!options) {
    Usage();
    return 1;
  }
  int code = 0;
  {
    Run run(std::move(*options));
    code = run.Main();
    // Components go before the engine and the process-wide registries they sign out of.
    platform::App::Reset();
  }
  Content::ResetStatics();
  Engine::ResetStatics();
  return code;
}
