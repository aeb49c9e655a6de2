// Order of component callbacks across activation, component enabling, reparenting, cloning and
// destruction of a small nested tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/PlatformTestSupport.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

// Recorders write through this pointer without a null check. A test has to set it before adding
// one and keep it valid until the last OnDestroy has run.
std::vector<std::string>* gLog = nullptr;

// Cloning goes through the copy constructor, which is where the label gets its prime.
class Recorder : public Cloneable<Recorder> {
 public:
  // The label has to come in through the constructor, because Awake and OnEnable already log it
  // while AddComponent is running.
  explicit Recorder(std::string label) : label_(std::move(label)) {}
  // A clone marks its copies with a prime, so the log tells them apart.
  Recorder(const Recorder& o) : Cloneable(o), label_(o.label_ + "'") {}

  const std::string& label() const { return label_; }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) { gLog->push_back(label_ + "." + what); }
  std::string label_;
};

// A -> B -> C, each with a recorder, after one frame.
struct Tree {
  GameObject* a;
  GameObject* b;
  GameObject* c;
  Recorder* ra;
  Recorder* rb;
  Recorder* rc;
};

// An empty prepare is skipped, but act is called unchecked and so must be given. An empty list is
// a real expectation: no callback at all.
struct LifecycleCase {
  const char* name;
  std::function<void(Tree&)> prepare;  // runs before the log is cleared
  std::function<void(Tree&)> act;
  std::vector<std::string> onAct;    // calls made during `act`
  std::vector<std::string> onFrame;  // calls made by the next frame
};

// The parameter interface is mixed in separately because the base is the platform fixture and not
// GoogleTest's TestWithParam.
class Lifecycle_Order : public testing::PlatformTest,
                        public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(Lifecycle_Order, Table) {
  const LifecycleCase& tc = GetParam();
  std::vector<std::string> log;
  gLog = &log;
  Tree t{};
  t.a = GameObject::Create("A");
  t.b = GameObject::Create("B", t.a);
  t.c = GameObject::Create("C", t.b);
  t.ra = t.a->AddComponent<Recorder>("A");
  t.rb = t.b->AddComponent<Recorder>("B");
  t.rc = t.c->AddComponent<Recorder>("C");
  // Awake and OnEnable run inside AddComponent, one component after the other. Start is missing
  // because it waits for a frame.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                           "C.Awake", "C.OnEnable"}));
  // Uses up the first Start of the three recorders, so a Start in a later list can only come from
  // a component added or cloned by the case.
  Frames(1);
  if (tc.prepare) tc.prepare(t);
  // Drops the calls made by the first frame and by prepare, so the first comparison sees the
  // action alone.
  log.clear();
  tc.act(t);
  EXPECT_EQ(log, tc.onAct) << "during the action";
  log.clear();
  Frames(1);
  EXPECT_EQ(log, tc.onFrame) << "in the next frame";
  // Tearing down still calls OnDisable and OnDestroy on the recorders, which write to the local
  // log. The pointer may be cleared only afterwards.
  App::Reset();
  gLog = nullptr;
}

const std::vector<std::string> kAllUpdate = {"A.Update", "B.Update", "C.Update"};

// Update follows the order in which components were enabled. Disabling and re-enabling B alone
// moves it to the end (A, C, B), while switching the whole tree off and on enables it parent first
// and gives A, B, C again. OnDestroy comes after the updates because destruction completes at the
// end of the frame. The names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lifecycle_Order,
    ::testing::Values(
        LifecycleCase{"NothingChanges", nullptr, [](Tree&) {}, {}, kAllUpdate},
        LifecycleCase{"DeactivateRootDisablesSubtreeParentFirst", nullptr,
                      [](Tree& t) { t.a->SetActive(false); },
                      {"A.OnDisable", "B.OnDisable", "C.OnDisable"},
                      {}},
        LifecycleCase{"ReactivateEnablesWithoutNewStart",
                      [](Tree& t) { t.a->SetActive(false); },
                      [](Tree& t) { t.a->SetActive(true); },
                      {"A.OnEnable", "B.OnEnable", "C.OnEnable"},
                      kAllUpdate},
        LifecycleCase{"DeactivatingParentOfInactiveChildTouchesOnlyActiveOnes",
                      [](Tree& t) { t.b->SetActive(false); },
                      [](Tree& t) { t.a->SetActive(false); },
                      {"A.OnDisable"},
                      {}},
        LifecycleCase{"ActivatingChildUnderInactiveParentDoesNothing",
                      [](Tree& t) {
                        // B goes off through its own flag before A does. Setting B's flag again
                        // under the inactive A therefore changes the flag and calls nothing.
                        t.b->SetActive(false);
                        t.a->SetActive(false);
                      },
                      [](Tree& t) { t.b->SetActive(true); },
                      {},
                      {}},
        LifecycleCase{"DisablingComponentOnlyStopsItsUpdate", nullptr,
                      [](Tree& t) { t.rb->SetEnabled(false); },
                      {"B.OnDisable"},
                      {"A.Update", "C.Update"}},
        LifecycleCase{"ReenabledComponentUpdatesAfterTheOthers",
                      [](Tree& t) { t.rb->SetEnabled(false); },
                      [](Tree& t) { t.rb->SetEnabled(true); },
                      {"B.OnEnable"},
                      {"A.Update", "C.Update", "B.Update"}},
        LifecycleCase{"ReparentUnderInactiveObjectDisables", nullptr,
                      [](Tree& t) {
                        GameObject* d = GameObject::Create("D");
                        // D has no recorder and so adds nothing to the log. C keeps its own active
                        // flag and is disabled only because its new parent is inactive.
                        d->SetActive(false);
                        t.c->SetParent(d);
                      },
                      {"C.OnDisable"},
                      {"A.Update", "B.Update"}},
        LifecycleCase{"DestroyMiddleDisablesAtOnceAndDestroysAtFrameEnd", nullptr,
                      [](Tree& t) { Destroy(t.b); },
                      {"B.OnDisable", "C.OnDisable"},
                      {"A.Update", "B.OnDestroy", "C.OnDestroy"}},
        LifecycleCase{"DestroyComponentOnly", nullptr, [](Tree& t) { Destroy(t.rc); },
                      {"C.OnDisable"},
                      {"A.Update", "B.Update", "C.OnDestroy"}},
        LifecycleCase{"DestroyInactiveSubtreeCallsOnlyOnDestroy",
                      [](Tree& t) { t.b->SetActive(false); },
                      [](Tree& t) { Destroy(t.b); },
                      {},
                      {"A.Update", "B.OnDestroy", "C.OnDestroy"}},
        LifecycleCase{"CloneKeepsEachObjectsActiveFlag",
                      [](Tree& t) { t.b->SetActive(false); },
                      [](Tree& t) {
                        // Only A' wakes. B' copies the inactive flag of B, so B' and C' do not
                        // even get Awake. In the next frame A'.Start comes before A.Update, as
                        // pending starts run ahead of the updates.
                        GameObject* copy = Instantiate(t.a);
                        ASSERT_NE(copy, nullptr);
                        EXPECT_TRUE(copy->activeSelf());
                        EXPECT_FALSE(copy->GetChild(0)->activeSelf());
                        // C' is active by its own flag but not in the hierarchy, since B' above it
                        // is off. Copying the effective state instead would lose this difference.
                        EXPECT_TRUE(copy->GetChild(0)->GetChild(0)->activeSelf());
                        EXPECT_FALSE(copy->GetChild(0)->GetChild(0)->activeInHierarchy());
                      },
                      {"A'.Awake", "A'.OnEnable"},
                      {"A'.Start", "A.Update", "A'.Update"}},
        LifecycleCase{"CloneSubtreeWakesWhenActivated",
                      [](Tree& t) { t.b->SetActive(false); },
                      [](Tree& t) { Instantiate(t.a)->GetChild(0)->SetActive(true); },
                      {"A'.Awake", "A'.OnEnable", "B'.Awake", "B'.OnEnable", "C'.Awake",
                       "C'.OnEnable"},
                      {"A'.Start", "B'.Start", "C'.Start", "A.Update", "A'.Update", "B'.Update",
                       "C'.Update"}},
        LifecycleCase{"CloneOfDisabledComponentAwakesButStaysDisabled",
                      [](Tree& t) { t.rc->SetEnabled(false); },
                      [](Tree& t) { Instantiate(t.c, t.a); },
                      {"C'.Awake"},
                      {"A.Update", "B.Update"}},
        LifecycleCase{"ComponentOnInactiveObjectWaitsForActivation", nullptr,
                      [](Tree& t) {
                        GameObject* d = GameObject::Create("D", t.a);
                        // The object must be inactive before the recorder is added; otherwise
                        // Awake and OnEnable would run inside AddComponent.
                        d->SetActive(false);
                        d->AddComponent<Recorder>("D");
                        // A divider in the log: nothing may stand before it, which shows that the
                        // callbacks wait for the activation below.
                        gLog->push_back("--");
                        d->SetActive(true);
                      },
                      {"--", "D.Awake", "D.OnEnable"},
                      {"D.Start", "A.Update", "B.Update", "C.Update", "D.Update"}},
        LifecycleCase{"DisabledBeforeFirstFrameGetsNoStart", nullptr,
                      [](Tree& t) {
                        auto r = t.a->AddComponent<Recorder>("E");
                        // Disabled before a frame has run, E gets neither Start nor Update, though
                        // it has already seen Awake and OnEnable.
                        r->SetEnabled(false);
                      },
                      {"E.Awake", "E.OnEnable", "E.OnDisable"},
                      kAllUpdate},
        LifecycleCase{"DestroyedBeforeFirstFrameGetsNoStart", nullptr,
                      [](Tree& t) {
                        GameObject* e = GameObject::Create("E", t.c);
                        e->AddComponent<Recorder>("E");
                        // OnDisable follows at once and OnDestroy at the end of the frame, even
                        // though E never started.
                        Destroy(e);
                      },
                      {"E.Awake", "E.OnEnable", "E.OnDisable"},
                      {"A.Update", "B.Update", "C.Update", "E.OnDestroy"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return info.param.name; });

class Lifecycle : public testing::PlatformTest {};

TEST_F(Lifecycle, StaleHandlesGoNullAtDestroyAndMemoryLastsTheFrame) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  Handle<GameObject> ha = a;
  Handle<GameObject> hb = b;
  EXPECT_EQ(ha.Get(), a);
  Destroy(a);
  // The handles of parent and child are null at once, while the raw pointer a can still be read
  // until the frame ends, as the next checks do.
  EXPECT_EQ(ha.Get(), nullptr);
  EXPECT_EQ(hb.Get(), nullptr);
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(app().activeScene()->rootCount(), 0u);
  // Taken after Destroy but before the frame, so the count still includes both objects; the frame
  // then frees exactly two.
  const std::size_t live = Object::LiveCount();
  Frames(1);
  EXPECT_EQ(Object::LiveCount(), live - 2);
  // A new object reusing the slot is not reachable through the old handle.
  GameObject* n = GameObject::Create("N");
  EXPECT_EQ(ha.Get(), nullptr);
  EXPECT_EQ(Handle<GameObject>(n).Get(), n);
}

TEST_F(Lifecycle, CallbackExceptionsAreLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    int updates = 0;
    void Awake() override { throw std::runtime_error("awake broke"); }
    void Update() override {
      ++updates;
      throw std::runtime_error("update broke");
    }
  };
  base::LogCapture capture;
  GameObject* o = GameObject::Create("T");
  // The exception from Awake is caught and logged inside the call, so AddComponent still returns a
  // usable component.
  auto t = o->AddComponent<Thrower>();
  auto t2 = o->AddComponent<Thrower>();
  Frames(2);
  // Throwing does not switch a component off: both go on updating in both frames, and neither
  // blocks the other.
  EXPECT_EQ(t->updates, 2);
  EXPECT_EQ(t2->updates, 2);
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "awake broke"), 2);
  // Two components over two frames make four update errors, against two from Awake, which runs
  // once for each.
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "update broke"), 4);
  // The log has to name the object, in quotes, so that a failing callback can be traced to it.
  EXPECT_TRUE(capture.Contains("\"T\""));
}

TEST_F(Lifecycle, ResetTearsDownWithDisableAndDestroy) {
  std::vector<std::string> log;
  gLog = &log;
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Recorder>("A");
  GameObject::Create("B", a)->AddComponent<Recorder>("B");
  Frames(1);
  log.clear();
  App::Reset();
  // Teardown makes two passes over the tree, parent first in both. B is disabled before A is
  // destroyed, so no OnDestroy runs while another recorder is still enabled.
  EXPECT_EQ(log, (std::vector<std::string>{"A.OnDisable", "B.OnDisable", "A.OnDestroy",
                                           "B.OnDestroy"}));
  gLog = nullptr;
}

TEST_F(Lifecycle, ApplicationPauseReachesEnabledActiveComponentsOnce) {
  struct Pausable : Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool p) override { calls.push_back(p); }
  };
  auto on = GameObject::Create("on")->AddComponent<Pausable>();
  GameObject* hidden = GameObject::Create("hidden");
  auto off = hidden->AddComponent<Pausable>();
  hidden->SetActive(false);
  app().SetApplicationPaused(true);
  // Repeating the current state is not passed on, so the enabled component sees true once and then
  // false.
  app().SetApplicationPaused(true);
  app().SetApplicationPaused(false);
  EXPECT_EQ(on->calls, (std::vector<bool>{true, false}));
  // The component itself is enabled, but its object is inactive, and that alone keeps the pause
  // calls away.
  EXPECT_TRUE(off->calls.empty());
}

}  // namespace
}  // namespace platform
