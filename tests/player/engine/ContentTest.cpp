// The Content module played on the real engine with the General module at 60 frames per second:
// typing and taps, auto mode and its delays, choices, popups, the reader's pause, pending jumps,
// live re-substitution and the flow stops.
#include "ContentTestSupport.h"

#include "player/engine/ReaderTextSettings.h"

namespace contenttest {
namespace {

using Content_Play = ContentFixture;

TEST_F(Content_Play, RegistersInFrontAndSetViewHidesTheBox) {
  auto modules = Engine::Modules();
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0], static_cast<IModule*>(content));  // order -100: sees taps first
  EXPECT_EQ(view.log, (Log{"SetVisible 0", "ShowReadyIcon 0"}));
  // Disabled, it leaves the registry; enabled again, it goes back in front.
  content->SetEnabled(false);
  EXPECT_EQ(Engine::Modules().size(), 1u);
  content->SetEnabled(true);
  EXPECT_EQ(Engine::Modules()[0], static_cast<IModule*>(content));
}

// A line types by itself; a tap while it types completes it; a tap on the shown line at the
// wait point goes on to the WaitInput's target.
TEST_F(Content_Play, TypingTapToCompleteTapToContinue) {
  Play(MakeChapter("ch", {{"s1",
                           {Text("t1", "Ann", "Hello there, friend."), Wait("w1", "t2"),
                            Text("t2", "", "Second line."), Wait("w2", "s2")}},
                          {"s2", {Text("t3", "Bo", "Next state."), Wait("w3", "")}}}));
  Frames(2);
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText Ann|Hello there, friend."}));
  EXPECT_FALSE(view.IsTypingDone());
  EXPECT_FALSE(view.ready);

  ClearLogs();
  Tap();
  EXPECT_EQ(view.log, (Log{"CompleteTyping", "ShowReadyIcon 1"}));
  EXPECT_TRUE(listener.log.empty());

  ClearLogs();
  Tap();
  EXPECT_EQ(listener.log, (Log{"OnInput t2"}));
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Second line."}));
  EXPECT_FALSE(view.ready);

  // Without taps, 12 characters at 100 per second are typed in a few frames; the ready icon
  // follows and nothing else moves.
  ClearLogs();
  EXPECT_GT(FramesUntil([&] { return view.ready; }), 5);
  Frames(30);
  EXPECT_TRUE(listener.log.empty());

  // Past the last WaitInput of the state: the next state is prepared and shown.
  Tap();
  EXPECT_EQ(listener.log, (Log{"OnInput s2"}));
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText Bo|Next state."}));
}

// One tap fires everything scheduled up to the wait point (the later line starts typing) and
// completes that typing; a line with disableTyping is shown whole at once.
TEST_F(Content_Play, TapRunsToTheWaitPointFirst) {
  Play(MakeChapter("ch", {{"s1",
                           {Text("t1", "", "Early.", 0), Text("t2", "", "Late and untyped.", 5.0f, true),
                            Wait("w1", "", 5.0f)}}}));
  Frames(30);
  ClearLogs();
  Tap();
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Late and untyped."}));
  EXPECT_TRUE(view.IsTypingDone());
  EXPECT_TRUE(view.ready);
  EXPECT_EQ(content->waitingNextId(), "");  // the wait point is reached
}

struct AutoDelayCase {
  const char* name;
  int units;              // UTF-16 code units of the line
  bool emoji;             // two units per character
  float textSpeed;
  float expectedSeconds;  // reading delay
};
void PrintTo(const AutoDelayCase& c, std::ostream* os) { *os << c.name; }

class Content_AutoDelay : public ContentFixture, public ::testing::WithParamInterface<AutoDelayCase> {};

// The reading delay is max(minimum, per character x length), counted in UTF-16 code units with
// the platform's frame step; then auto mode moves past the wait point by itself.
TEST_P(Content_AutoDelay, AdvancesAfterTheReadingDelay) {
  const AutoDelayCase& c = GetParam();
  ReaderTextSettings settings;
  settings.textSpeed = c.textSpeed;
  Engine::ApplyReaderSettings(&settings);
  std::string line;
  for (int i = 0; i < (c.emoji ? c.units / 2 : c.units); ++i) line += c.emoji ? "\xF0\x9F\x98\x80" : "x";
  view.charsPerSecond = 1000;  // typing is never what holds the line
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", line), Wait("w1", "t2"), Text("t2", "", "after"), Wait("w2", "")}}}));
  Engine::SetAutoMode(true, true, true);
  Frame();
  ASSERT_EQ(Only(view.log, "SetText").size(), 1u);
  EXPECT_NEAR(content->autoCountdown(), c.expectedSeconds - 1.0f / 60.0f, 1e-4);
  const int frames = FramesUntil([&] { return !listener.log.empty(); });
  EXPECT_NEAR((frames + 1) / 60.0f, c.expectedSeconds, 1.5f / 60.0f);
  EXPECT_EQ(listener.log, (Log{"OnInput t2"}));
  EXPECT_TRUE(content->autoMode());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Content_AutoDelay,
    ::testing::Values(AutoDelayCase{"Chars100", 100, false, 0.5f, 3.0f},
                      AutoDelayCase{"Chars10Minimum", 10, false, 0.5f, 2.0f},
                      AutoDelayCase{"Emoji50CountAs100", 100, true, 0.5f, 3.0f},
                      AutoDelayCase{"FastestMinimum", 10, false, 1.0f, 1.0f},
                      AutoDelayCase{"SlowestPerChar", 100, false, 0.0f, 5.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Content_Play, ReaderSettingsReachTheModule) {
  ReaderTextSettings settings;
  settings.textSpeed = 2.0f;  // extrapolates
  settings.textBoxOpacity = 0.25f;
  settings.typingEnabled = false;
  Engine::ApplyReaderSettings(&settings);
  EXPECT_FLOAT_EQ(content->minimumAutoDelay(), -1.0f);
  EXPECT_FLOAT_EQ(content->autoDelayPerCharacter(), -0.03f);
  EXPECT_EQ(Only(view.log, "Opacity"), (Log{"Opacity 0.250000"}));
  // With typing off every line is shown whole.
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Shown whole."), Wait("w1", "")}}}));
  Frame();
  EXPECT_TRUE(view.IsTypingDone());
}

TEST_F(Content_Play, TapWhileAutoOnlyStopsAuto) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Line."), Wait("w1", "t2"), Text("t2", "", "Two."), Wait("w2", "")}}}));
  Frames(20);
  Engine::SetAutoMode(true, true, true);
  EXPECT_EQ(Only(view.log, "ShowAutoMode"), (Log{"ShowAutoMode 1"}));
  ClearLogs();
  Tap();
  EXPECT_FALSE(content->autoMode());
  EXPECT_EQ(Only(view.log, "ShowAutoMode"), (Log{"ShowAutoMode 0"}));
  EXPECT_TRUE(listener.log.empty());
  // With tapStops off the tap advances and auto mode stays on.
  Engine::SetAutoMode(true, false, true);
  Tap();
  EXPECT_EQ(listener.log, (Log{"OnInput t2"}));
  EXPECT_TRUE(content->autoMode());
}

// Only choices whose condition holds are offered; while they are shown taps do nothing; the
// listener sees the pick with the filled-in purchase id and may refuse it.
TEST_F(Content_Play, ChoicesBlockTapsAndGoThroughTheListener) {
  Play(MakeChapter("ch", {{"s1",
                           {Expr("e1", "name = \"Ann\""), Text("t1", "", "Pick one."),
                            Choice("c1", "Go with <variable=name/>", "s2"), Choice("c2", "Hidden", "s2", "flag"),
                            Choice("c3", "Stay", "t9"), Premium("c4", "Buy the key", "s2", "key_pack"), Wait("w1", ""),
                            Text("t9", "", "Stayed."), Wait("w9", "")}},
                          {"s2", {Text("t2", "", "Went."), Wait("w2", "")}}}));
  Frames(30);
  EXPECT_EQ(Only(view.log, "AddQuestion"), (Log{"AddQuestion Go with Ann|choice_ch_0_0", "AddQuestion Stay|choice_ch_0_2",
                                               "AddQuestion Buy the key|key_pack"}));
  EXPECT_TRUE(content->BlocksInput());
  ClearLogs();
  Tap();
  Tap();
  EXPECT_TRUE(listener.log.empty());
  EXPECT_TRUE(Only(view.log, "SetText").empty());

  // Refused: nothing moves, the choices stay.
  listener.canChoose = [] { return false; };
  view.questions[0].onChoice();
  Frame();
  EXPECT_EQ(listener.log, (Log{"CanChoose c1 s2 choice_ch_0_0"}));
  EXPECT_TRUE(content->questionsShown());

  // A premium choice goes through the listener with its own purchase id.
  listener.log.clear();
  view.questions[2].onChoice();
  EXPECT_EQ(listener.log, (Log{"CanChoose c4 s2 key_pack"}));

  listener.canChoose = nullptr;
  view.questions[0].onChoice();
  Frame();
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Went."}));
  EXPECT_FALSE(content->BlocksInput());
}

// Regression: a choice whose target is a command of the same state (no new state, so no
// Begin) used to leave the question flag set, and every later tap of the state was ignored.
TEST_F(Content_Play, ChoiceToTheSameStateUnblocksInput) {
  Play(MakeChapter("ch", {{"s1",
                           {Text("t1", "", "Pick."), Choice("c1", "Here", "t2"), Wait("w1", ""),
                            Text("t2", "", "Same state."), Wait("w2", "t3"), Text("t3", "", "Still here."),
                            Wait("w3", "")}}}));
  Frames(20);
  ASSERT_EQ(view.questions.size(), 1u);
  view.questions[0].onChoice();
  Frame();
  EXPECT_FALSE(content->BlocksInput());
  EXPECT_EQ(Only(view.log, "ClearQuestions"), (Log{"ClearQuestions"}));
  EXPECT_EQ(Only(view.log, "SetText").back(), "SetText |Same state.");
  Frames(30);
  listener.log.clear();
  Tap();
  EXPECT_EQ(listener.log, (Log{"OnInput t3"}));
  EXPECT_EQ(Only(view.log, "SetText").back(), "SetText |Still here.");
}

// A choice accepted by a listener that pauses the engine (a shop opened) is kept as a pending
// jump: input stays blocked, and the jump is taken on the first frame the engine runs again.
TEST_F(Content_Play, PendingJumpPickedWhilePaused) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Buy?"), Choice("c1", "Premium", "s2"), Wait("w1", "")}},
                          {"s2", {Text("t2", "", "Bought."), Wait("w2", "")}}}));
  Frames(20);
  listener.canChoose = [] {
    Engine::Paused(true);
    return true;
  };
  view.questions[0].onChoice();
  EXPECT_EQ(content->pendingJumpId(), "s2");
  EXPECT_TRUE(content->BlocksInput());
  Frames(10);
  Tap();
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Buy?"}));
  Engine::Paused(false);
  Frame();
  EXPECT_EQ(content->pendingJumpId(), std::nullopt);
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Buy?", "SetText |Bought."}));
  EXPECT_FALSE(content->BlocksInput());
}

// A popup blocks taps; closing it resumes right after it.
TEST_F(Content_Play, PopupBlocksTapsAndResumesAfterItself) {
  Play(MakeChapter("ch", {{"s1",
                           {Text("t1", "", "Before."), Popup("p1", "Note", "A popup.", 0.5f),
                            Text("t2", "", "After.", 0.5f), Wait("w1", "")}}}));
  Frames(60);
  EXPECT_EQ(Only(view.log, "ShowPopup"), (Log{"ShowPopup Note|A popup."}));
  EXPECT_EQ(content->openPopups(), 1);
  ClearLogs();
  Tap();
  Frames(30);
  EXPECT_TRUE(Only(view.log, "SetText").empty());
  view.popups[0][0]();
  Frame();
  EXPECT_EQ(content->openPopups(), 0);
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |After."}));
}

struct YesNoCase {
  const char* name;
  int answer;  // 0 yes, 1 no
  const char* yes;
  const char* no;
  const char* expectedLine;  // null: the story stays at the popup
};
void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.name; }

class Content_YesNo : public ContentFixture, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(Content_YesNo, EachBranchJumpsToItsTarget) {
  const YesNoCase& c = GetParam();
  Play(MakeChapter("ch", {{"s1", {Text("t0", "", "Ask."), YesNo("q", c.yes, c.no)}},
                          {"sy", {Text("ty", "", "Yes."), Wait("wy", "")}},
                          {"sn", {Text("tn", "", "No."), Wait("wn", "")}}}));
  Frames(10);
  ASSERT_EQ(view.popups.size(), 1u);
  view.log.clear();
  view.popups[0][c.answer]();
  Frames(2);
  EXPECT_EQ(content->openPopups(), 0);
  if (c.expectedLine) {
    EXPECT_EQ(Only(view.log, "SetText"), (Log{std::string("SetText |") + c.expectedLine}));
  } else {
    EXPECT_TRUE(Only(view.log, "SetText").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Content_YesNo,
                         ::testing::Values(YesNoCase{"Yes", 0, "sy", "sn", "Yes."},
                                           YesNoCase{"No", 1, "sy", "sn", "No."},
                                           YesNoCase{"EmptyTargetStays", 1, "sy", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: auto mode used to be switched off while the state was prepared whenever it held
// a popup, even one never reached. It gives way when the popup appears, and with questionStops
// off comes back once the popup is closed.
TEST_F(Content_Play, AutoModeGivesWayOnlyToAShownPopup) {
  view.charsPerSecond = 1000;
  Engine::SetAutoMode(true, true, false);
  Play(MakeChapter("ch", {{"s1",
                           {Text("t1", "", "Auto."), Wait("w1", "t2"), Text("t2", "", "Next."),
                            Popup("p1", "Stop", "Auto pauses."), Text("t3", "", "Resumed."), Wait("w3", "")}},
                          {"unreached", {Popup("p9", "Never", "Shown.")}}}));
  Frame();
  EXPECT_TRUE(content->autoMode());  // the popup of the state is not on screen yet
  EXPECT_NEAR(FramesUntil([&] { return !view.popups.empty(); }), 120, 1);  // 2 s reading delay
  EXPECT_FALSE(content->autoMode());
  view.popups[0][0]();
  EXPECT_TRUE(content->autoMode());
  Frame();
  EXPECT_EQ(Only(view.log, "SetText").back(), "SetText |Resumed.");
}

// With questionStops off, auto mode comes back after the choice is taken; with the default it
// stays off.
TEST_F(Content_Play, AutoModeAfterAChoice) {
  for (bool questionStops : {true, false}) {
    SCOPED_TRACE(questionStops);
    Engine::SetAutoMode(true, true, questionStops);
    Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Pick."), Choice("c1", "One", "s2"), Wait("w1", "")}},
                            {"s2", {Text("t2", "", "Done."), Wait("w2", "")}}}));
    Frames(3);
    EXPECT_FALSE(content->autoMode());
    view.questions[0].onChoice();
    EXPECT_EQ(content->autoMode(), !questionStops);
    Engine::SetAutoMode(false, true, true);
  }
}

// The reader closes the box: the engine pauses and the box hides on the next frame; time does
// not move; the next tap only resumes, and the box comes back.
TEST_F(Content_Play, ReaderPause) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "One."), Text("t2", "", "Two.", 1.0f), Wait("w1", "", 1.0f)}}}));
  Frames(10);
  ClearLogs();
  content->PauseByReader();
  EXPECT_TRUE(Engine::Paused());
  EXPECT_EQ(listener.log, (Log{"OnPaused 1"}));
  Frame();
  EXPECT_EQ(Only(view.log, "SetVisible"), (Log{"SetVisible 0"}));
  Frames(120);
  EXPECT_TRUE(Only(view.log, "SetText").empty());
  Tap();
  EXPECT_EQ(listener.log, (Log{"OnPaused 1", "OnPaused 0"}));
  EXPECT_FALSE(Engine::Paused());
  EXPECT_TRUE(Only(view.log, "SetText").empty());  // the tap did not advance
  Frame();
  EXPECT_EQ(Only(view.log, "SetVisible"), (Log{"SetVisible 0", "SetVisible 1"}));
  // The second line is due 1 s into the state: the paused frames did not count.
  EXPECT_GT(FramesUntil([&] { return !Only(view.log, "SetText").empty(); }), 40);
  // Paused by the reader only while running.
  Engine::Paused(true);
  listener.log.clear();
  content->PauseByReader();
  EXPECT_TRUE(listener.log.empty());
}

// A variable change re-substitutes the shown line and shows it whole; an unchanged result
// sends nothing.
TEST_F(Content_Play, LiveResubstitution) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "<variable=who/>", "Hello <variable=name/>!"), Wait("w1", "")}}}));
  Frames(2);
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Hello !"}));
  ClearLogs();
  Engine::Variables()["name"] = "Ann";
  Engine::Variables()["who"] = "Bo";
  Frame();
  EXPECT_EQ(view.log, (Log{"SetText Bo|Hello Ann!", "CompleteTyping", "ShowReadyIcon 1"}));
  ClearLogs();
  Engine::Variables()["other"] = "1";
  Frame();
  EXPECT_TRUE(Only(view.log, "SetText").empty());
}

// HideText hides the box on the next frame; a hidden line is no longer re-substituted.
TEST_F(Content_Play, HideTextHidesTheBoxOnTheNextFrame) {
  auto hide = Make<UI::HideText>("h1", 0.5f);
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Hi <variable=name/>."), hide, Wait("w1", "", 0.5f)}}}));
  Frames(10);
  EXPECT_EQ(Only(view.log, "SetVisible").back(), "SetVisible 1");
  ClearLogs();
  ASSERT_GT(FramesUntil([&] { return !Only(view.log, "SetVisible").empty(); }), 20);
  EXPECT_EQ(Only(view.log, "SetVisible"), (Log{"SetVisible 0"}));
  Engine::Variables()["name"] = "Ann";
  Frames(2);
  EXPECT_TRUE(Only(view.log, "SetText").empty());
  EXPECT_EQ(Only(view.log, "SetVisible"), (Log{"SetVisible 0"}));
}

// A line fired while the engine does not run (a jump that does not play) is shown whole.
TEST_F(Content_Play, LineFiredWhileNotRunningIsShownWhole) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "One."), Wait("w1", "t2"), Text("t2", "", "Two."), Wait("w2", "")}}}));
  Frames(30);
  ClearLogs();
  Engine::JumpTo("t2", false);
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Two."}));
  EXPECT_TRUE(view.IsTypingDone());
  EXPECT_EQ(Only(view.log, "CompleteTyping"), (Log{"CompleteTyping"}));
}

// A choice picked while the engine does not run is ignored: the listener is not asked, the
// buttons stay and no jump is kept for later.
TEST_F(Content_Play, ChoicePickedWhileNotRunningIsIgnored) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Pick."), Choice("c1", "Go", "s2"), Wait("w1", "")}},
                          {"s2", {Text("t2", "", "Went."), Wait("w2", "")}}}));
  Frames(20);
  Engine::Paused(true);
  view.questions[0].onChoice();
  EXPECT_TRUE(listener.log.empty());
  EXPECT_TRUE(content->questionsShown());
  EXPECT_EQ(content->pendingJumpId(), std::nullopt);
  Engine::Paused(false);
  Frames(5);
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Pick."}));
}

// Preparing the next state closes the questions and popups the previous one left on screen
// (another module jumped away while they were shown).
TEST_F(Content_Play, NextStateClosesQuestionsAndPopups) {
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Ask."), Choice("c1", "Go", "s2"), YesNo("q", "s2", "s2")}},
                          {"s2", {Text("t2", "", "Elsewhere."), Wait("w2", "")}}}));
  Frames(10);
  ASSERT_EQ(view.questions.size(), 1u);
  ASSERT_EQ(content->openPopups(), 1);
  ClearLogs();
  Engine::JumpTo("s2", true);
  Frames(2);
  EXPECT_EQ(Only(view.log, "ClearQuestions"), (Log{"ClearQuestions"}));
  EXPECT_EQ(Only(view.log, "CloseAllModals"), (Log{"CloseAllModals"}));
  EXPECT_FALSE(content->BlocksInput());
  EXPECT_EQ(Only(view.log, "SetText"), (Log{"SetText |Elsewhere."}));
}

enum class Stop { ChapterEnd, EpisodeEnd, JumpToChapter };

class Content_FlowStop : public ContentFixture, public ::testing::WithParamInterface<Stop> {};

// Every flow stop reaches the listener once, however long play goes on, and ends auto mode.
TEST_P(Content_FlowStop, ReachesTheListenerOnce) {
  CommandPtr stop;
  std::string expected;
  switch (GetParam()) {
    case Stop::ChapterEnd:
      stop = Make<UI::ChapterEnd>("end", 0);
      expected = "OnChapterEnd end";
      break;
    case Stop::EpisodeEnd:
      stop = Make<UI::EpisodeEnd>("end", 0);
      expected = "OnEpisodeEnd end";
      break;
    case Stop::JumpToChapter: {
      auto jump = Make<UI::JumpToChapter>("end", 0);
      jump->chapterId = "ch2";
      stop = jump;
      expected = "OnJumpToChapter end ch2";
      break;
    }
  }
  view.charsPerSecond = 1000;
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "Last line."), Wait("w1", "s2")}}, {"s2", {stop}}}));
  Engine::SetAutoMode(true, true, true);
  for (int i = 0; i < 600; ++i) {
    if (i % 7 == 0) platform::App::Current().input().InjectTap(1, 1);
    Frame();
  }
  EXPECT_EQ(Only(listener.log, "On"), (Log{"OnInput s2", expected}));
  EXPECT_FALSE(content->autoMode());
}

INSTANTIATE_TEST_SUITE_P(Stops, Content_FlowStop,
                         ::testing::Values(Stop::ChapterEnd, Stop::EpisodeEnd, Stop::JumpToChapter),
                         [](const auto& info) {
                           switch (info.param) {
                             case Stop::ChapterEnd: return "ChapterEnd";
                             case Stop::EpisodeEnd: return "EpisodeEnd";
                             case Stop::JumpToChapter: return "JumpToChapter";
                           }
                           return "Unknown";
                         });

// Without a view Content handles nothing, so other modules may take the commands; without a
// listener taps past a WaitInput still jump.
TEST_F(Content_Play, WithoutViewOrListener) {
  Content::SetListener(nullptr);
  Play(MakeChapter("ch", {{"s1", {Text("t1", "", "One."), Wait("w1", "t2"), Text("t2", "", "Two."), Wait("w2", "")}}}));
  Frames(30);
  Tap();
  EXPECT_EQ(Only(view.log, "SetText").back(), "SetText |Two.");

  Content::SetView(nullptr);
  auto text = Text("t", "", "x");
  Timeline timeline;
  EXPECT_FALSE(content->Apply(timeline, text, nullptr));
  EXPECT_FALSE(timeline.HasEvent("t"));
}

}  // namespace
}  // namespace contenttest
