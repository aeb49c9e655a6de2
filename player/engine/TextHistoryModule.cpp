/*
 * Collects shown text in two buffers. ApplyText schedules an event, and when play reaches it
 * AddLine appends the formatted line to pending_. Prepare moves pending_ into committed_, while
 * Begin drops it, so a restarted state fills it afresh. LoadHistory must precede SaveHistory,
 * which writes under the key it stored.
 */
#include "player/engine/TextHistoryModule.h"

#include "player/data/UserDataStore.h"
#include "player/engine/Engine.h"
#include "player/engine/LineBreaker.h"
#include "player/engine/Timeline.h"
#include "player/engine/TypewriterText.h"
#include "player/model/commands/UI/Text.h"

namespace Corvanta::Player {

int TextHistoryModule::lineLength_ = TextHistoryModule::kDefaultLineLength;

void TextHistoryModule::Prepare(const CommandArray&, const std::shared_ptr<AssetCache>&) {
  committed_ += pending_;
  pending_.clear();
}

const CommandHandlers* TextHistoryModule::Handlers() const {
  static const CommandHandlers table = CommandHandlers().On(&TextHistoryModule::ApplyText);
  return &table;
}

bool TextHistoryModule::ApplyText(Timeline& timeline, const std::shared_ptr<Commands::UI::Text>& text,
                                  const std::shared_ptr<AssetCache>&) {
  // The callback holds a bare this, so the module must outlive the timeline's events.
  timeline.AddEvent(std::nullopt, text->startTime,
                    [this, text](float) { AddLine(text->speaker, text->text, text->disableTyping); });
  return false;
}

void TextHistoryModule::Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) { pending_.clear(); }

void TextHistoryModule::AddLine(const base::NullableString& speaker, const base::NullableString& text,
                                bool disableTyping) {
  // Compares raw text before variable substitution and ignores the speaker: "Hi" followed by an
  // untyped "Hi" is recorded once.
  if (disableTyping && text == lastText_) return;
  lastText_ = text;
  const std::string who = base::OrEmpty(Engine::SubstituteVariables(speaker));
  const std::string what = base::OrEmpty(Engine::SubstituteVariables(text));
  std::string line = who.empty() ? what : who + ": " + what;
  // With a length of 0 or less the line is neither wrapped nor passed through PlainText.
  if (wrapLines && lineLength_ > 0) line = LineBreaker::Wrap(TypewriterText(line).PlainText(), lineLength_);
  pending_ += line;
  pending_ += '\n';
}

void TextHistoryModule::LoadHistory(const base::NullableString& key) {
  saveKey_ = key;
  committed_.clear();
  // A missing or empty record leaves committed_ empty; pending_ is kept.
  auto stored = UserDataStore::ReadText(key);
  if (stored && !stored->empty()) committed_ += *stored;
}

void TextHistoryModule::SaveHistory() { UserDataStore::WriteText(saveKey_, committed_); }

void TextHistoryModule::ClearHistory() {
  committed_.clear();
  pending_.clear();
}

}  // namespace Corvanta::Player
