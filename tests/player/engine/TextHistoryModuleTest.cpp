// The backlog on the real engine: lines are pending while their state plays, committed when the
// next state is prepared, dropped when the state starts again, and saved per key.
#include "EngineTestSupport.h"

#include "platform/io/FileSystem.h"
#include "support/PlatformTestSupport.h"
#include "player/engine/TextHistoryModule.h"
#include "player/model/commands/UI/Text.h"

namespace enginetest {
namespace {

// A null speaker and an empty one are separate inputs, and both must give a line without the
// "name: " prefix.
std::shared_ptr<Commands::UI::Text> Line(const std::string& id, base::NullableString speaker, std::string text,
                                         bool disableTyping = false) {
  auto t = Cmd<Commands::UI::Text>(id);
  t->speaker = std::move(speaker);
  t->text = std::move(text);
  t->disableTyping = disableTyping;
  return t;
}

class TextHistory : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // SaveHistory must write inside this test's own temporary folder. TearDown resets the folders,
    // or the next test would inherit these paths.
    platform::SetAppFolders({temp / "p", temp / "r", temp / "c"});
    Engine::RegisterModule(&history, true, 0);
  }
  void TearDown() override {
    // The engine holds the address of a fixture member, so the module has to be unregistered
    // before the fixture is destroyed.
    Engine::UnregisterModule(&history);
    EngineFixture::TearDown();
    platform::ResetAppFolders();
  }
  void Play(std::vector<StateCommands> states) {
    Engine::SetChapter(MakeChapter("ch", std::move(states)), nullptr);
    Engine::Variables().Set("name", "Ann");  // SetChapter clears the variables
    Engine::Load(std::nullopt, nullptr);
    Frames(3);
  }

  platform::testing::TempFolder temp;
  TextHistoryModule history;
};

TEST_F(TextHistory, TextHistory_PendingUntilTheNextStateIsPrepared) {
  Play({{"s1", {Line("t1", "<variable = name />", "Hi"), Line("t2", "", "<b>Alone</b>"), Line("t3", std::nullopt, "x")}},
        {"s2", {Line("t4", "Bo", "Next")}}});
  EXPECT_EQ(history.GetText(), "Ann: Hi\n<b>Alone</b>\nx\n");

  // SaveHistory takes no key and writes under the one loaded here, so this call has to come before
  // the first save.
  history.LoadHistory("hist.dat");  // nothing stored yet
  EXPECT_EQ(history.GetText(), "Ann: Hi\n<b>Alone</b>\nx\n");
  history.SaveHistory();
  TextHistoryModule reader;
  reader.LoadHistory("hist.dat");
  EXPECT_EQ(reader.GetText(), "") << "lines of the state in play are not saved";

  // Starting the same state again drops its lines before they fire again.
  Engine::JumpTo("t1", true);
  Frames(3);
  EXPECT_EQ(history.GetText(), "Ann: Hi\n<b>Alone</b>\nx\n");

  Engine::JumpTo("s2", true);
  Frames(3);
  EXPECT_EQ(history.GetText(), "Ann: Hi\n<b>Alone</b>\nx\nBo: Next\n");
  history.SaveHistory();
  reader.LoadHistory("hist.dat");
  // Preparing s2 committed the three lines of s1, while Bo's line is still pending: GetText shows
  // four lines but only three are stored.
  EXPECT_EQ(reader.GetText(), "Ann: Hi\n<b>Alone</b>\nx\n");

  reader.ClearHistory();
  EXPECT_EQ(reader.GetText(), "");
}

TEST_F(TextHistory, TextHistory_RepeatedUntypedTextIsAddedOnce) {
  Play({{"s1",
         {Line("a", "A", "same", true), Line("b", "A", "same", true), Line("c", "A", "same"),
          Line("d", "B", "same", true), Line("e", "A", "other", true)}}});
  // An untyped line is dropped when its text equals that of the line before it, whoever speaks. So
  // b goes, c stays because it is typed, and d goes although its speaker is B, leaving a, c and e.
  EXPECT_EQ(history.GetText(), "A: same\nA: same\nA: other\n");
}

TEST_F(TextHistory, TextHistory_WrapsThePlainTextWhenAsked) {
  history.wrapLines = true;
  Play({{"s1", {Line("a", "", "<b>" + std::string(40, 'x') + "</b>")}}});
  // The tags are removed before wrapping and do not count towards the width: 40 characters break
  // into 18, 18 and 4.
  EXPECT_EQ(history.GetText(), std::string(18, 'x') + "\n" + std::string(18, 'x') + "\n" + std::string(4, 'x') + "\n");
}

}  // namespace
}  // namespace enginetest
