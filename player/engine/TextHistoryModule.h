#pragma once
// The backlog: every line of text the reader has been shown, as "speaker: text" lines, kept per
// language and episode in the user data store. Lines of the state in play stay pending until
// the next state is prepared, so that jumping back to the start of a state does not repeat
// them. It never consumes a command: the text module still shows the line.
//
// Not a scene component: the application flow creates one per play, registers it (replace,
// order 0), and loads, saves and clears it.
#include <string>

#include "base/Nullable.h"
#include "player/engine/IModule.h"

namespace Corvanta::Player {

namespace Commands::UI {
class Text;
}  // namespace Commands::UI

class TextHistoryModule : public IModule {
 public:
  // Wrap width of transcript lines (in UTF-16 code units).
  static int LineLength() { return lineLength_; }
  static void SetLineLength(int length) { lineLength_ = length; }
  static void ResetLineLength() { lineLength_ = kDefaultLineLength; }
  static constexpr int kDefaultLineLength = 18;
  // Wrap lines at LineLength (set from the game UI's Japanese layout).
  bool wrapLines = false;

  void SetActive(bool) override {}
  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  // Text lines are recorded by an event of their own; the module never counts as handling them.
  const CommandHandlers* Handlers() const override;
  void Begin(Timeline& timeline, const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  void UpdateModule(Timeline&, float) override {}

  void LoadHistory(const base::NullableString& key);
  // Writes the committed lines only.
  void SaveHistory();
  void ClearHistory();
  std::string GetText() const { return committed_ + pending_; }

 private:
  static int lineLength_;
  bool ApplyText(Timeline& timeline, const std::shared_ptr<Commands::UI::Text>& text, const std::shared_ptr<AssetCache>&);
  void AddLine(const base::NullableString& speaker, const base::NullableString& text, bool disableTyping);

  std::string committed_;
  std::string pending_;
  base::NullableString saveKey_;
  base::NullableString lastText_;
};

}  // namespace Corvanta::Player
