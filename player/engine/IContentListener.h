#pragma once
// Receives the story-flow events of the Content module: taps past a wait point, picked choices
// (which it may refuse), the three flow stops and the reader's pause. The chapter-end flow
// implements it and installs it with Content::SetListener when a chapter session starts.
//
// Like a view, a listener carries a liveness token; a destroyed listener counts as not
// installed.
#include <memory>
#include <string>

namespace Corvanta::Player {

class IContentListener {
 public:
  IContentListener() : alive_(std::make_shared<char>(0)) {}
  IContentListener(const IContentListener&) : IContentListener() {}
  IContentListener& operator=(const IContentListener&) { return *this; }
  virtual ~IContentListener() = default;

  // A tap moves the story past a WaitInput to nextCommandId.
  virtual void OnInput(const std::string& nextCommandId) = 0;
  // A choice was picked; false refuses it (the choices stay offered).
  virtual bool CanChoose(const std::string& commandId, const std::string& nextCommandId,
                         const std::string& purchaseId) = 0;
  // A ChapterEnd command fired.
  virtual void OnChapterEnd(const std::string& commandId) = 0;
  // A JumpToChapter command fired.
  virtual void OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) = 0;
  // An EpisodeEnd command fired.
  virtual void OnEpisodeEnd(const std::string& commandId) = 0;
  // The reader paused or resumed.
  virtual void OnPaused(bool paused) = 0;

  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

}  // namespace Corvanta::Player
