#pragma once
// The engine module that turns the reader-facing commands of a chapter into what the reader
// sees and does: the text box (speaker, typed text, waiting for a tap), choices and premium
// choices, one-button and yes/no popups, and the three flow stops (chapter end, episode end,
// jump to another chapter). It draws nothing itself: it drives the installed IContentView and
// reports the story flow to the installed IContentListener.
//
// It owns the auto-advance mode (the story goes on by itself after a reading delay) and the
// reader's pause (the reader closed the text box; the engine is paused until the next tap).
//
// A scene component: it registers with the engine (no replace, order -100, so it sees taps
// before the other modules) when enabled and unregisters when disabled.
//
// Sections: statics (view, listener); engine side; calls from the UI; internals.
#include <functional>
#include <memory>
#include <string>

#include "base/Nullable.h"
#include "platform/core/Component.h"
#include "player/engine/IContentListener.h"
#include "player/engine/IContentView.h"
#include "player/engine/IModule.h"

namespace Corvanta::Player {

namespace Commands::UI {
class ChapterEnd;
class Choice;
class EpisodeEnd;
class HideText;
class JumpToChapter;
class Popup;
class PopupYesNo;
class Text;
class WaitInput;
}  // namespace Commands::UI

class Content : public platform::Component,
                public IModule,
                public IReaderSettingsModule,
                public IVariablesModule,
                public IInputModule,
                public IAutoModeModule {
 public:
  // ---- Statics -------------------------------------------------------------------------------

  // The installed view, or null (none installed, or the installed one was destroyed). While
  // there is none, Apply handles no command at all.
  static IContentView* view();
  // Stores the view, then hides the text box and the ready icon on it.
  static void SetView(IContentView* view);
  // The installed listener, or null.
  static IContentListener* listener();
  static void SetListener(IContentListener* listener);
  // Forgets the view and the listener (tests call it between cases).
  static void ResetStatics();

  // ---- Engine side ---------------------------------------------------------------------------

  void SetActive(bool active) override;
  void Prepare(const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  const CommandHandlers* Handlers() const override;
  void Begin(Timeline& timeline, const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  void UpdateModule(Timeline& timeline, float dt) override;
  void ApplyReaderSettings(const ReaderTextSettings& settings) override;
  void OnVariablesChanged(const VariableDictionary& variables) override;
  bool BlocksInput() override;
  bool OnInput(int x, int y, int screenWidth, int screenHeight) override;
  // Engine::SetAutoMode: the two options, then the mode.
  void SetAutoMode(bool autoMode, bool tapStops, bool questionStops) override;

  // ---- Calls from the UI ---------------------------------------------------------------------

  // The text UI's close button: pauses the engine when it runs; the next tap resumes.
  void PauseByReader();
  // A tap, or the auto-mode timer: fires what is scheduled up to the wait point, then completes
  // the typing, and only then moves past a reached WaitInput. True when the tap did something.
  bool Advance();

  // A tap while auto mode is on switches auto mode off (and does nothing else).
  bool tapStops = true;
  // Auto mode stays off after a choice or popup interrupted it.
  bool questionStops = true;

  // Read-only state for the UI and for tests.
  bool autoMode() const { return autoMode_; }
  bool pausedByReader() const { return pausedByReader_; }
  bool questionsShown() const { return questionsShown_; }
  int openPopups() const { return openPopups_; }
  float autoCountdown() const { return autoCountdown_; }
  float minimumAutoDelay() const { return minimumAutoDelay_; }
  float autoDelayPerCharacter() const { return autoDelayPerCharacter_; }
  const base::NullableString& waitingNextId() const { return waitingNextId_; }
  const base::NullableString& pendingJumpId() const { return pendingJumpId_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class F>
  std::function<void(float)> Guarded(F f) const;
  bool ApplyText(Timeline& timeline, const std::shared_ptr<Commands::UI::Text>& text, const std::shared_ptr<AssetCache>&);
  bool ApplyHideText(Timeline& timeline, const std::shared_ptr<Commands::UI::HideText>& hide,
                     const std::shared_ptr<AssetCache>&);
  bool ApplyWaitInput(Timeline& timeline, const std::shared_ptr<Commands::UI::WaitInput>& wait,
                      const std::shared_ptr<AssetCache>&);
  bool ApplyChoice(Timeline& timeline, const std::shared_ptr<Commands::UI::Choice>& choice,
                   const std::shared_ptr<AssetCache>&);
  bool ApplyPopup(Timeline& timeline, const std::shared_ptr<Commands::UI::Popup>& popup,
                  const std::shared_ptr<AssetCache>&);
  bool ApplyPopupYesNo(Timeline& timeline, const std::shared_ptr<Commands::UI::PopupYesNo>& popup,
                       const std::shared_ptr<AssetCache>&);
  bool ApplyChapterEnd(Timeline& timeline, const std::shared_ptr<Commands::UI::ChapterEnd>& end,
                       const std::shared_ptr<AssetCache>&);
  bool ApplyJumpToChapter(Timeline& timeline, const std::shared_ptr<Commands::UI::JumpToChapter>& jump,
                          const std::shared_ptr<AssetCache>&);
  bool ApplyEpisodeEnd(Timeline& timeline, const std::shared_ptr<Commands::UI::EpisodeEnd>& end,
                       const std::shared_ptr<AssetCache>&);
  void SetAuto(bool on);
  void SetPausedByReader(bool paused);
  void OnChoiceSelected(const std::string& commandId, const std::string& nextCommandId,
                        const std::string& purchaseId);
  // Auto mode gives way to a choice or popup; it comes back afterwards unless questionStops.
  void InterruptAuto();
  void RestoreAutoAfterQuestion();
  void ShowText(const std::shared_ptr<Commands::UI::Text>& text);
  void OfferChoice(const std::shared_ptr<Commands::UI::Choice>& choice);

  float minimumAutoDelay_ = 2.0f;
  float autoDelayPerCharacter_ = 0.03f;
  bool typingOn_ = true;
  bool autoMode_ = false;
  float autoCountdown_ = 0.0f;
  bool restoreAuto_ = false;
  bool pausedByReader_ = false;
  bool textShown_ = false;
  bool textBoxVisible_ = false;
  bool questionsShown_ = false;
  int openPopups_ = 0;
  base::NullableString waitingNextId_;
  base::NullableString pendingJumpId_;
  bool readyShown_ = false;
  std::shared_ptr<Commands::UI::Text> currentText_;
  base::NullableString shownSpeaker_;
  base::NullableString shownText_;
};

}  // namespace Corvanta::Player
