#include "player/engine/ContentModule.h"

#include <algorithm>
#include <utility>

#include "base/Guid.h"
#include "base/Utf.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/engine/ReaderTextSettings.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/UI/ChapterEnd.h"
#include "player/model/commands/UI/Choice.h"
#include "player/model/commands/UI/EpisodeEnd.h"
#include "player/model/commands/UI/HideText.h"
#include "player/model/commands/UI/JumpToChapter.h"
#include "player/model/commands/UI/Popup.h"
#include "player/model/commands/UI/PopupYesNo.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"

// Sections: statics; registration; Apply (text, choices, popups, flow stops); Begin and the
// frame; settings, variables and input; internals.

namespace Corvanta::Player {

namespace {

// A process-wide pointer that reads as null once its object is gone.
template <class T>
struct Installed {
  T* ptr = nullptr;
  std::weak_ptr<void> alive;

  T* Get() const { return ptr && !alive.expired() ? ptr : nullptr; }
  void Set(T* p) {
    ptr = p;
    alive = p ? p->AliveToken() : std::weak_ptr<void>();
  }
};

Installed<IContentView>& ViewSlot() {
  static Installed<IContentView> slot;
  return slot;
}

Installed<IContentListener>& ListenerSlot() {
  static Installed<IContentListener> slot;
  return slot;
}

const std::string& Str(const base::NullableString& s) { return base::OrEmpty(s); }

bool Empty(const base::NullableString& s) { return !s || s->empty(); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// ---- Statics -----------------------------------------------------------------------------------

IContentView* Content::view() { return ViewSlot().Get(); }

void Content::SetView(IContentView* view) {
  ViewSlot().Set(view);
  if (view) {
    view->SetVisible(false);
    view->ShowReadyIcon(false);
  }
}

IContentListener* Content::listener() { return ListenerSlot().Get(); }

void Content::SetListener(IContentListener* listener) { ListenerSlot().Set(listener); }

void Content::ResetStatics() {
  ViewSlot().Set(nullptr);
  ListenerSlot().Set(nullptr);
}

// ---- Registration ------------------------------------------------------------------------------

void Content::OnEnable() { Engine::RegisterModule(this, false, -100); }

void Content::OnDisable() { Engine::UnregisterModule(this); }

void Content::SetActive(bool active) { gameObject().SetActive(active); }

// ---- Apply -------------------------------------------------------------------------------------

// Scheduled effects run only while this module exists; the timeline may outlive it.
template <class F>
std::function<void(float)> Content::Guarded(F f) const {
  return [alive = AliveToken(), f = std::move(f)](float) {
    if (!alive.expired()) f();
  };
}

// Tested in this order; a PremiumChoice is a Choice. Without a view no handler takes anything.
const CommandHandlers* Content::Handlers() const {
  static const CommandHandlers table = CommandHandlers()
                                           .On(&Content::ApplyText)
                                           .On(&Content::ApplyHideText)
                                           .On(&Content::ApplyWaitInput)
                                           .On(&Content::ApplyChoice)
                                           .On(&Content::ApplyPopup)
                                           .On(&Content::ApplyPopupYesNo)
                                           .On(&Content::ApplyChapterEnd)
                                           .On(&Content::ApplyJumpToChapter)
                                           .On(&Content::ApplyEpisodeEnd);
  return &table;
}

bool Content::ApplyText(Timeline& timeline, const std::shared_ptr<Commands::UI::Text>& text,
                        const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  timeline.AddEvent(text->id, text->startTime, Guarded([this, text] { ShowText(text); }));
  return true;
}

bool Content::ApplyHideText(Timeline& timeline, const std::shared_ptr<Commands::UI::HideText>& hide,
                            const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  // The box itself is hidden by the next UpdateModule.
  timeline.AddEvent(hide->id, hide->startTime, Guarded([this] { textShown_ = false; }));
  return true;
}

bool Content::ApplyWaitInput(Timeline& timeline, const std::shared_ptr<Commands::UI::WaitInput>& wait,
                             const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  timeline.AddEvent(wait->id, wait->startTime, Guarded([this, wait] { waitingNextId_ = wait->nextID; }));
  timeline.EndSegment();
  return true;
}

bool Content::ApplyChoice(Timeline& timeline, const std::shared_ptr<Commands::UI::Choice>& choice,
                          const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  // No segment ends here: several choices at one time add several buttons, and the script
  // places a stop after them.
  timeline.AddEvent(choice->id, choice->startTime, Guarded([this, choice] { OfferChoice(choice); }));
  return true;
}

bool Content::ApplyPopup(Timeline& timeline, const std::shared_ptr<Commands::UI::Popup>& popup,
                         const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  // The continuation is a marker of its own in the next segment: closing the popup jumps to
  // it, so play resumes right after the popup.
  const float at = popup->startTime;
  const std::string continuation = base::NewGuid();
  timeline.AddEvent(popup->id, at, Guarded([this, popup, continuation] {
    ++openPopups_;
    // Auto mode gives way only when the popup really appears (not while the state is being
    // prepared, when the popup may never be reached).
    InterruptAuto();
    IContentView* v = view();
    if (!v) return;
    auto alive = AliveToken();
    v->ShowPopup(Str(popup->title), Str(popup->text), [this, alive, continuation] {
      if (alive.expired()) return;
      --openPopups_;
      if (Engine::Running()) Engine::JumpTo(continuation, true);
      if (restoreAuto_ && !questionsShown_) RestoreAutoAfterQuestion();
    });
  }));
  timeline.EndSegment();
  timeline.AddEvent(continuation, at, [](float) {});
  return true;
}

bool Content::ApplyPopupYesNo(Timeline& timeline, const std::shared_ptr<Commands::UI::PopupYesNo>& popup,
                              const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  timeline.AddEvent(popup->id, popup->startTime, Guarded([this, popup] {
    ++openPopups_;
    IContentView* v = view();
    if (!v) return;
    auto alive = AliveToken();
    auto branch = [this, alive](base::NullableString target) {
      return [this, alive, target = std::move(target)] {
        if (alive.expired()) return;
        --openPopups_;
        // An empty target closes the popup and the story stays at the wait point.
        if (Engine::Running() && !Empty(target)) Engine::JumpTo(target, true);
      };
    };
    v->ShowPopupYesNo(Str(popup->title), Str(popup->text), branch(popup->nextYesID), branch(popup->nextNoID));
  }));
  timeline.EndSegment();
  return true;
}

bool Content::ApplyChapterEnd(Timeline& timeline, const std::shared_ptr<Commands::UI::ChapterEnd>& end,
                              const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  timeline.AddEvent(end->id, end->startTime, Guarded([this, id = end->id] {
    SetAuto(false);
    if (IContentListener* l = listener()) l->OnChapterEnd(Str(id));
  }));
  timeline.EndSegment();
  return true;
}

bool Content::ApplyJumpToChapter(Timeline& timeline, const std::shared_ptr<Commands::UI::JumpToChapter>& jump,
                                 const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  timeline.AddEvent(jump->id, jump->startTime, Guarded([this, jump] {
    SetAuto(false);
    if (IContentListener* l = listener()) l->OnJumpToChapter(Str(jump->id), Str(jump->chapterId));
  }));
  timeline.EndSegment();
  return true;
}

bool Content::ApplyEpisodeEnd(Timeline& timeline, const std::shared_ptr<Commands::UI::EpisodeEnd>& end,
                              const std::shared_ptr<AssetCache>&) {
  if (!view()) return false;
  timeline.AddEvent(end->id, end->startTime, Guarded([this, id = end->id] {
    SetAuto(false);
    if (IContentListener* l = listener()) l->OnEpisodeEnd(Str(id));
  }));
  timeline.EndSegment();
  return true;
}

void Content::ShowText(const std::shared_ptr<Commands::UI::Text>& text) {
  textShown_ = true;
  base::NullableString speaker = Engine::SubstituteVariables(text->speaker);
  base::NullableString line = Engine::SubstituteVariables(text->text);
  IContentView* v = view();
  if (v) v->SetText(Str(speaker), Str(line));
  // The reading delay counts the substituted text, tags included, in UTF-16 code units.
  autoCountdown_ = line ? std::max(minimumAutoDelay_,
                                   autoDelayPerCharacter_ * static_cast<float>(base::Utf16Length(*line)))
                        : 0.0f;
  shownSpeaker_ = std::move(speaker);
  shownText_ = std::move(line);
  currentText_ = text;
  if (v) v->SetVisible(true);
  textBoxVisible_ = true;
  if (v && (text->disableTyping || !Engine::Running() || !typingOn_)) v->CompleteTyping();
}

void Content::OfferChoice(const std::shared_ptr<Commands::UI::Choice>& choice) {
  IContentView* v = view();
  if (!v) return;
  // A choice whose condition is false is simply not offered.
  if (!Empty(choice->condition) && !Engine::EvaluateCondition(choice->condition)) return;
  InterruptAuto();
  auto alive = AliveToken();
  v->AddQuestion(Str(Engine::SubstituteVariables(choice->text())), Str(choice->purchaseID()),
                 [this, alive, choice] {
                   if (alive.expired()) return;
                   OnChoiceSelected(Str(choice->id), Str(choice->nextID), Str(choice->purchaseID()));
                 });
  questionsShown_ = true;
}

void Content::OnChoiceSelected(const std::string& commandId, const std::string& nextCommandId,
                               const std::string& purchaseId) {
  if (!Engine::Running() || Engine::Preparing() || nextCommandId.empty()) return;
  // The listener may refuse (it may have opened a shop): the choices stay.
  if (IContentListener* l = listener()) {
    if (!l->CanChoose(commandId, nextCommandId, purchaseId)) return;
  }
  // The choice is taken: the question is over. Without this a choice leading to a command of
  // the same state (no new state, so no Begin) would block every later tap of the state.
  if (questionsShown_) {
    questionsShown_ = false;
    if (IContentView* v = view()) v->ClearQuestions();
  }
  if (Engine::Running()) {
    Engine::JumpTo(nextCommandId, true);
  } else {
    // Taken by UpdateModule on the first frame the engine runs again.
    pendingJumpId_ = nextCommandId;
  }
  if (restoreAuto_) RestoreAutoAfterQuestion();
}

// ---- Begin and the frame -----------------------------------------------------------------------

void Content::Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) {
  waitingNextId_.reset();
  // Only the flag: the engine's pause is left as it is.
  pausedByReader_ = false;
  textShown_ = false;
  currentText_.reset();
  shownSpeaker_.reset();
  shownText_.reset();
  IContentView* v = view();
  if (!v) return;
  if (questionsShown_) {
    v->ClearQuestions();
    questionsShown_ = false;
  }
  if (openPopups_ > 0) {
    openPopups_ = 0;
    v->CloseAllModals();
  }
  pendingJumpId_.reset();
}

void Content::UpdateModule(Timeline& timeline, float) {
  IContentView* v = view();
  const bool visible = textShown_ && !pausedByReader_;
  if (visible != textBoxVisible_) {
    textBoxVisible_ = visible;
    if (v) v->SetVisible(visible);
  }
  if (pendingJumpId_ && Engine::Running()) {
    base::NullableString target = std::move(pendingJumpId_);
    pendingJumpId_.reset();
    Engine::JumpTo(target, true);
    return;
  }
  bool ready = false;
  if (timeline.TimeLeft() < 0.01f) ready = v ? v->IsTypingDone() : true;
  if (v && ready != readyShown_) {
    v->ShowReadyIcon(ready);
    readyShown_ = ready;
  }
  if (!autoMode_ || Engine::Paused()) return;
  // The platform's frame step, not the engine's dt (which is held at 0 after jumps).
  if (autoCountdown_ > 0.0f) autoCountdown_ -= platform::App::Current().clock().deltaTime();
  if (autoCountdown_ <= 0.0f && ready) Advance();
}

bool Content::Advance() {
  if (Engine::Preparing()) return false;
  if (pausedByReader_) {
    // The tap only resumes; the text box comes back on the next frame.
    SetPausedByReader(false);
    return false;
  }
  if (Engine::Running() && !questionsShown_ && openPopups_ < 1) {
    const bool skipped = Engine::Skip();
    IContentView* v = view();
    if (v && !v->IsTypingDone()) {
      v->CompleteTyping();
    } else if (!skipped) {
      if (!waitingNextId_) return false;
      base::NullableString next = std::move(waitingNextId_);
      waitingNextId_.reset();
      if (IContentListener* l = listener()) l->OnInput(Str(next));
      Engine::JumpTo(next, true);
    }
    return true;
  }
  return false;
}

// ---- Settings, variables and input -------------------------------------------------------------

void Content::ApplyReaderSettings(const ReaderTextSettings& settings) {
  if (IContentView* v = view()) v->SetBackgroundOpacity(settings.textBoxOpacity);
  minimumAutoDelay_ = LerpUnclamped(3.0f, 1.0f, settings.textSpeed);
  autoDelayPerCharacter_ = LerpUnclamped(0.05f, 0.01f, settings.textSpeed);
  typingOn_ = settings.typingEnabled;
}

void Content::OnVariablesChanged(const VariableDictionary&) {
  if (!currentText_ || !textShown_) return;
  base::NullableString speaker = Engine::SubstituteVariables(currentText_->speaker);
  base::NullableString line = Engine::SubstituteVariables(currentText_->text);
  if (speaker == shownSpeaker_ && line == shownText_) return;
  shownSpeaker_ = speaker;
  shownText_ = line;
  if (IContentView* v = view()) {
    // A changed line is shown whole at once, never typed again.
    v->SetText(Str(speaker), Str(line));
    v->CompleteTyping();
  }
}

bool Content::BlocksInput() { return questionsShown_ || openPopups_ > 0 || pendingJumpId_.has_value(); }

bool Content::OnInput(int, int, int, int) {
  if (autoMode_ && tapStops) {
    SetAuto(false);
    return true;
  }
  return Advance();
}

void Content::SetAutoMode(bool autoMode, bool tapStopsValue, bool questionStopsValue) {
  tapStops = tapStopsValue;
  questionStops = questionStopsValue;
  SetAuto(autoMode);
}

void Content::PauseByReader() {
  if (Engine::Running()) SetPausedByReader(true);
}

// ---- Internals ---------------------------------------------------------------------------------

void Content::SetAuto(bool on) {
  if (on == autoMode_) return;
  autoMode_ = on;
  if (IContentView* v = view()) v->ShowAutoMode(on);
}

void Content::SetPausedByReader(bool paused) {
  Engine::Paused(paused);
  if (IContentListener* l = listener()) l->OnPaused(paused);
  pausedByReader_ = paused;
}

void Content::InterruptAuto() {
  if (!autoMode_) return;
  SetAuto(false);
  restoreAuto_ = !questionStops;
}

void Content::RestoreAutoAfterQuestion() {
  restoreAuto_ = false;
  if (!questionStops) SetAuto(true);
}

}  // namespace Corvanta::Player
