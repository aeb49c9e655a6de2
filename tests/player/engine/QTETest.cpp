// The quick-time event module on the real engine at 60 frames per second: when a count event
// decides, where it jumps, and that a rhythm event never decides by itself.
#include "EngineTestSupport.h"

#include "platform/core/GameObject.h"
#include "player/engine/QTE.h"
#include "player/model/commands/QTE/Count.h"
#include "player/model/commands/QTE/Rythm.h"

namespace enginetest {
namespace {

class QteModule : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    object = platform::GameObject::Create("qte");
    qte = object->AddComponent<QTE>();
    recorder = &AddModule<1>("rec", 0);
  }

  std::shared_ptr<Commands::QTE::Count> Count(int count, float time, base::NullableString failId) {
    auto c = Cmd<Commands::QTE::Count>("q");
    c->count = count;
    c->time = time;
    c->nextID = "won";
    c->failID = std::move(failId);
    return c;
  }

  void Play(CommandPtr event) {
    Engine::SetChapter(MakeChapter("ch", {{"s1", {std::move(event), Cmd("after")}},
                                          {"won", {Cmd("w")}},
                                          {"lost", {Cmd("l")}}}),
                       nullptr);
    Engine::Load("s1", nullptr);
    log.clear();
  }

  // One frame with optional taps seen by the platform input.
  void FrameWith(int taps) {
    auto& input = platform::App::Current().input();
    for (int i = 0; i < taps; ++i) input.InjectKeyPress(platform::Key::Space);
    input.BeginFrame();
    Frame();
  }

  // The state prepared after the event decided, or "" when none was.
  std::string PreparedState() {
    for (const auto& l : Only(log, "Apply rec ")) {
      if (l == "Apply rec w") return "won";
      if (l == "Apply rec l") return "lost";
    }
    return "";
  }

  platform::GameObject* object = nullptr;
  QTE* qte = nullptr;
  RecordingModule* recorder = nullptr;
};

TEST_F(QteModule, QTE_RegistersAtTheFront) {
  ASSERT_EQ(Engine::Modules().size(), 2u);
  EXPECT_EQ(Engine::Modules()[0], qte);
  qte->SetEnabled(false);
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{recorder}));
}

struct CountCase {
  const char* name;
  int count;
  float time;
  bool hasFailId;
  int tapsPerFrame;  // taps in each of the first frames
  int tappingFrames;
  int decidesAfterFrames;  // frames run until the decision (0: in the frame its event fires)
  const char* target;      // "won", "lost" or "" (no jump)
};

class QteCount : public QteModule, public ::testing::WithParamInterface<CountCase> {};

TEST_P(QteCount, QTE_CountDecidesWhenTimeIsUp) {
  const CountCase& c = GetParam();
  base::LogCapture capture;
  base::SetLogLevel(base::LogLevel::Debug);
  Play(Count(c.count, c.time, c.hasFailId ? base::NullableString("lost") : std::nullopt));
  if (c.decidesAfterFrames == 0) {
    // Load stepped the timeline once: the event has fired; the first module update decides.
    FrameWith(0);
    EXPECT_EQ(qte->current(), nullptr);
  } else {
    for (int f = 0; f < c.decidesAfterFrames - 1; ++f) {
      FrameWith(f < c.tappingFrames ? c.tapsPerFrame : 0);
      ASSERT_NE(qte->current(), nullptr) << "decided early, frame " << f;
    }
    FrameWith(0);
    EXPECT_EQ(qte->current(), nullptr) << "still open";
  }
  EXPECT_EQ(capture.Count("finished! "), 1);
  EXPECT_EQ(capture.Count(std::string("finished! ") + (std::string(c.target) == "won" ? "True" : "False")), 1);
  Frames(5);
  EXPECT_EQ(PreparedState(), c.target);
  EXPECT_EQ(capture.Count("finished! "), 1) << "a finished event decides once";
  base::SetLogLevel(base::LogLevel::Info);
}

// 0.5 s at 60 fps: the two held frames after the load pass no time, then 30 frames of 1/60 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, QteCount,
    ::testing::Values(CountCase{"zero_count_no_tap", 0, 0.5f, true, 0, 0, 32, "won"},
                      CountCase{"enough_taps", 2, 0.5f, true, 1, 2, 32, "won"},
                      CountCase{"too_few_taps", 3, 0.5f, true, 1, 2, 32, "lost"},
                      CountCase{"time_zero", 1, 0.0f, true, 0, 0, 0, "lost"},
                      CountCase{"negative_time", 0, -1.0f, true, 0, 0, 0, "won"},
                      CountCase{"null_fail_id_stays", 1, 0.0f, false, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A target inside the state in play: the event jumps there once and play goes on from it.
// Asked again every frame, the jump would hold the time step at 0 and the later command would
// never fire.
TEST_F(QteModule, QTE_FinishedEventJumpsOnceToACommandOfTheState) {
  base::LogCapture capture;
  base::SetLogLevel(base::LogLevel::Debug);
  recorder->handles = {"hit", "late"};
  auto count = Count(0, 0.1f, "hit");
  count->nextID = "hit";
  Engine::SetChapter(MakeChapter("ch", {{"s1", {count, Cmd("hit"), Cmd("late", 0.5f)}}}), nullptr);
  Engine::Load("s1", nullptr);
  log.clear();
  Frames(90);
  EXPECT_EQ(capture.Count("finished! True"), 1);
  EXPECT_EQ(Only(log, "Fire rec "), (Log{"Fire rec hit", "Fire rec late"}));
  EXPECT_EQ(qte->current(), nullptr);
  base::SetLogLevel(base::LogLevel::Info);
}

TEST_F(QteModule, QTE_TapsInsideTheScreenCount) {
  Play(Count(1, 0.05f, "lost"));
  auto& input = platform::App::Current().input();
  input.InjectTap(-5, 10);  // outside the screen: not a tap of the event
  input.BeginFrame();
  Frame();
  input.InjectTap(10, 10);
  input.BeginFrame();
  Frame();
  for (int i = 0; i < 5; ++i) FrameWith(0);
  EXPECT_EQ(PreparedState(), "won");
}

TEST_F(QteModule, QTE_RhythmNeverJumpsAndRequestsItsFrames) {
  auto rythm = Cmd<Commands::QTE::Rythm>("r");
  rythm->nextID = "won";
  rythm->failID = "lost";
  rythm->frames = std::vector<base::NullableString>{"f1.png", std::nullopt, "f2.png"};
  auto cache = std::make_shared<AssetCache>();
  qte->Prepare({rythm}, cache);
  EXPECT_EQ(cache->Count(), 2u);

  Play(rythm);
  for (int i = 0; i < 120; ++i) FrameWith(i % 2);
  ASSERT_NE(qte->current(), nullptr);
  EXPECT_EQ(qte->successId(), base::NullableString("won"));
  EXPECT_EQ(PreparedState(), "");
  // Preparing another state clears it.
  Engine::JumpTo("lost", true);
  Frames(3);
  EXPECT_EQ(qte->current(), nullptr);
  EXPECT_FALSE(qte->successId().has_value());
}

}  // namespace
}  // namespace enginetest
