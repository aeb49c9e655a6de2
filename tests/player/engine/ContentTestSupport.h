/*
 * Runs the real engine against recorders, so a test can compare call sequences as plain strings.
 * The fixture registers the view and listener with Content's static setters, and a frame service
 * then advances typing and the engine on each Frame call. Tests build commands with the helpers
 * below, put them in a chapter for Play, step frames or taps, and read the two logs. The stored
 * question and popup callbacks let a test answer in the reader's place. Engine, Content and App
 * hold static state, so it is reset on both sides of each test.
 */
#pragma once
// Shared pieces of the Content module tests: a recording view that types at 100 characters per
// second, a recording listener, chapter builders and a fixture that plays the real engine with
// the General and Content modules at 60 frames per second through the platform's frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ChapterBuilder.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "player/data/ResourceProvider.h"
#include "player/engine/ContentModule.h"
#include "player/engine/Engine.h"
#include "player/engine/General.h"
#include "player/engine/Timeline.h"
#include "player/engine/TypewriterText.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/UI/ChapterEnd.h"
#include "player/model/commands/UI/Choice.h"
#include "player/model/commands/UI/EpisodeEnd.h"
#include "player/model/commands/UI/HideText.h"
#include "player/model/commands/UI/JumpToChapter.h"
#include "player/model/commands/UI/Popup.h"
#include "player/model/commands/UI/PopupYesNo.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"

namespace contenttest {

using namespace Corvanta::Player;
namespace UI = Corvanta::Player::Commands::UI;
using Log = std::vector<std::string>;

// Keeps the entries that begin with `prefix`, in their order. "ShowPopup" also matches
// "ShowPopupYesNo ..." entries; a trailing space, as in "ShowPopup ", tells them apart.
inline Log Only(const Log& log, const std::string& prefix) {
  Log out;
  for (const auto& l : log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class RecordingView : public IContentView {
 public:
  // One offered choice; calling onChoice stands for the reader picking it.
  struct Question {
    std::string text, purchaseID;
    Action onChoice;
  };

  void SetVisible(bool visible) override { log.push_back(std::string("SetVisible ") + (visible ? "1" : "0")); }
  // The log gets the raw text, while typing time comes from TypewriterText's visible length. 50
  // visible characters take about 0.5 s, or 30 frames; a text with none counts as typed at once.
  void SetText(const std::string& speaker, const std::string& text) override {
    log.push_back("SetText " + speaker + "|" + text);
    length_ = TypewriterText(text).VisibleLength();
    typed_ = 0;
    typing_ = length_ > 0;
  }
  void SetBackgroundOpacity(float opacity) override { log.push_back("Opacity " + std::to_string(opacity)); }
  // Logged only when it cuts typing short, so an entry proves that the text was still being typed.
  void CompleteTyping() override {
    if (typing_) log.push_back("CompleteTyping");
    typing_ = false;
  }
  bool IsTypingDone() override { return !typing_; }
  void ShowAutoMode(bool on) override { log.push_back(std::string("ShowAutoMode ") + (on ? "1" : "0")); }
  void ShowReadyIcon(bool on) override {
    ready = on;
    log.push_back(std::string("ShowReadyIcon ") + (on ? "1" : "0"));
  }
  // Destroys the stored callbacks, so copy an onChoice out before calling it if that call can lead
  // back here.
  void ClearQuestions() override {
    log.push_back("ClearQuestions");
    questions.clear();
  }
  void AddQuestion(const std::string& text, const std::string& purchaseID, Action onChoice) override {
    log.push_back("AddQuestion " + text + "|" + purchaseID);
    questions.push_back({text, purchaseID, std::move(onChoice)});
  }
  void CloseAllModals() override {
    log.push_back("CloseAllModals");
    popups.clear();
  }
  void ShowPopup(const std::string& title, const std::string& text, Action onClose) override {
    log.push_back("ShowPopup " + title + "|" + text);
    popups.push_back({std::move(onClose)});
  }
  void ShowPopupYesNo(const std::string& title, const std::string& text, Action onYes, Action onNo) override {
    log.push_back("ShowPopupYesNo " + title + "|" + text);
    popups.push_back({std::move(onYes), std::move(onNo)});
  }

  // Types `charsPerSecond` visible characters per second of frame time.
  void Tick(float dt) {
    if (!typing_) return;
    // Fractions are kept between frames: one 60 Hz frame adds about 1.67 characters.
    typed_ += charsPerSecond * dt;
    if (typed_ >= static_cast<float>(length_)) typing_ = false;
  }

  Log log;
  float charsPerSecond = 100;
  // Last icon state the view was given; it outlives ClearLogs.
  bool ready = false;
  std::vector<Question> questions;
  // One entry per open popup, holding its button callbacks: a plain popup has only the close
  // action, a yes/no popup has yes at 0 and no at 1.
  std::vector<std::vector<Action>> popups;

 private:
  bool typing_ = false;
  float typed_ = 0;
  int length_ = 0;
};

class RecordingListener : public IContentListener {
 public:
  void OnInput(const std::string& next) override { log.push_back("OnInput " + next); }
  bool CanChoose(const std::string& id, const std::string& next, const std::string& purchase) override {
    // Logged before the answer is worked out, so refused choices appear too.
    log.push_back("CanChoose " + id + " " + next + " " + purchase);
    return canChoose ? canChoose() : true;
  }
  void OnChapterEnd(const std::string& id) override { log.push_back("OnChapterEnd " + id); }
  void OnJumpToChapter(const std::string& id, const std::string& chapter) override {
    log.push_back("OnJumpToChapter " + id + " " + chapter);
  }
  void OnEpisodeEnd(const std::string& id) override { log.push_back("OnEpisodeEnd " + id); }
  void OnPaused(bool paused) override { log.push_back(std::string("OnPaused ") + (paused ? "1" : "0")); }

  Log log;
  // Answer for CanChoose; while unset, every choice is allowed.
  std::function<bool()> canChoose;
};

// ---- Command builders ----------------------------------------------------------------------

using chaptertest::Make;

inline CommandPtr Text(const std::string& id, const std::string& speaker, const std::string& text, float at = 0,
                       bool disableTyping = false) {
  auto c = Make<UI::Text>(id, at);
  // An empty speaker leaves the field at its default instead of storing an empty string.
  if (!speaker.empty()) c->speaker = speaker;
  c->text = text;
  c->disableTyping = disableTyping;
  return c;
}
inline CommandPtr Wait(const std::string& id, const std::string& next, float at = 0) {
  auto c = Make<UI::WaitInput>(id, at);
  c->nextID = next;
  return c;
}
inline CommandPtr Choice(const std::string& id, const std::string& text, const std::string& next,
                         const std::string& condition = {}, float at = 0) {
  auto c = Make<UI::Choice>(id, at);
  c->text(text);
  c->nextID = next;
  // Left at its default when empty. A timed choice without a condition therefore passes {} before
  // `at`.
  if (!condition.empty()) c->condition = condition;
  return c;
}
inline CommandPtr Premium(const std::string& id, const std::string& text, const std::string& next,
                          const std::string& purchaseID) {
  auto c = Make<UI::PremiumChoice>(id, 0);
  c->text(text);
  c->nextID = next;
  c->purchaseID(purchaseID);
  return c;
}
inline CommandPtr Popup(const std::string& id, const std::string& title, const std::string& text, float at = 0) {
  auto c = Make<UI::Popup>(id, at);
  c->title = title;
  c->text = text;
  return c;
}
// An empty `yes` or `no` leaves that target unset, which gives a popup with an answer that leads
// nowhere named.
inline CommandPtr YesNo(const std::string& id, const std::string& yes, const std::string& no, float at = 0) {
  auto c = Make<UI::PopupYesNo>(id, at);
  c->title = "Sure?";
  c->text = "Really?";
  if (!yes.empty()) c->nextYesID = yes;
  if (!no.empty()) c->nextNoID = no;
  return c;
}
inline CommandPtr Expr(const std::string& id, const std::string& expression, float at = 0) {
  auto c = Make<Commands::Expression>(id, at);
  c->expression = expression;
  return c;
}

using chaptertest::MakeChapter;
using chaptertest::StateCommands;

// ---- Fixture --------------------------------------------------------------------------------

class ContentFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    // Clears what an earlier test in the same process may have left, before anything new is built
    // on it.
    Engine::ResetStatics();
    Content::ResetStatics();
    platform::App::Reset();
    ResourceProvider::ResetProvider();
    engine = std::make_unique<Engine>();
    // Content is given addresses of fixture members, so they must stay alive for as long as it
    // uses them.
    Content::SetView(&view);
    Content::SetListener(&listener);
    auto object = platform::GameObject::Create("Player");
    general = object->AddComponent<General>();
    content = object->AddComponent<Content>();
    // One frame: the view types with the frame's step, then the engine updates.
    platform::App::Current().AddFrameService("story", [this] {
      const float dt = platform::App::Current().clock().deltaTime();
      // Ticking the view first lets the engine see finished typing in the same frame; the other
      // order would delay it by one.
      view.Tick(dt);
      engine->Update(dt);
    });
  }
  void TearDown() override {
    // App goes first because its frame service calls through `engine`, which the next line
    // destroys.
    platform::App::Reset();
    engine.reset();
    Content::ResetStatics();
    Engine::ResetStatics();
  }

  void Play(std::shared_ptr<Chapter> chapter) {
    Engine::SetChapter(std::move(chapter), nullptr);
    // A null id starts at the chapter's first state, so the chapter has to be set beforehand.
    Engine::Load(std::nullopt, nullptr);
  }
  void Frame() { platform::App::Current().Tick(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A tap taken by the next frame.
  void Tap() {
    platform::App::Current().input().InjectTap(100, 100);
    Frame();
  }
  // Frames until `done` holds after one; the number of frames run, or -1 after `max`.
  int FramesUntil(const std::function<bool()>& done, int max = 2000) {
    // The condition is tested only after a frame, so one that already holds still costs a frame
    // and returns 1. The default limit is about 33 s of play.
    for (int i = 1; i <= max; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }
  // Empties only the logs; open questions, popups and the typing state carry on.
  void ClearLogs() {
    view.log.clear();
    listener.log.clear();
  }

  RecordingView view;
  RecordingListener listener;
  std::unique_ptr<Engine> engine;
  // Set from AddComponent in SetUp; the fixture does not delete these two.
  General* general = nullptr;
  Content* content = nullptr;
};

}  // namespace contenttest
