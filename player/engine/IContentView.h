#pragma once
// The text-box view that the Content module drives: text box, speaker, typing, choices and
// modal popups. The game UI implements it and installs itself with Content::SetView.
//
// Lifetime: Content keeps the installed view across scenes, so a view carries a liveness token
// (as modules do): once the view is destroyed Content treats it as not installed.
#include <functional>
#include <memory>
#include <string>

namespace Corvanta::Player {

class IContentView {
 public:
  using Action = std::function<void()>;

  IContentView() : alive_(std::make_shared<char>(0)) {}
  IContentView(const IContentView&) : IContentView() {}
  IContentView& operator=(const IContentView&) { return *this; }
  virtual ~IContentView() = default;

  // Shows or hides the text box.
  virtual void SetVisible(bool visible) = 0;
  // Puts speaker and text in the box (an empty speaker hides the speaker box); typing starts
  // when the view types.
  virtual void SetText(const std::string& speaker, const std::string& text) = 0;
  // Opacity of the box backgrounds.
  virtual void SetBackgroundOpacity(float opacity) = 0;
  // Ends any typing and shows the whole text.
  virtual void CompleteTyping() = 0;
  // True when no typing runs.
  virtual bool IsTypingDone() = 0;
  // The auto-advance indicator.
  virtual void ShowAutoMode(bool on) = 0;
  // The ready-to-continue icon.
  virtual void ShowReadyIcon(bool on) = 0;
  // Removes every offered choice.
  virtual void ClearQuestions() = 0;
  // Offers one choice; `onChoice` runs when it is picked.
  virtual void AddQuestion(const std::string& text, const std::string& purchaseID, Action onChoice) = 0;
  // Closes every open modal.
  virtual void CloseAllModals() = 0;
  // A one-button popup; `onClose` runs when it is closed.
  virtual void ShowPopup(const std::string& title, const std::string& text, Action onClose) = 0;
  // A two-button popup.
  virtual void ShowPopupYesNo(const std::string& title, const std::string& text, Action onYes, Action onNo) = 0;

  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

}  // namespace Corvanta::Player
