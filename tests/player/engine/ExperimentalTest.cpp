// The Experimental module: TextBoxLeftMargin moves the text box's rectangle, through the
// interface the game UI implements.
#include "EngineTestSupport.h"

#include "platform/core/GameObject.h"
#include "player/engine/Experimental.h"
#include "player/model/commands/Experimental/TextBoxLeftMargin.h"

namespace enginetest {
namespace {

class FakeRect : public ITextBoxRect {
 public:
  platform::Vector3 GetLocalPosition() const override { return position; }
  void SetLocalPosition(const platform::Vector3& p) override {
    position = p;
    ++writes;
  }
  platform::Vector3 position{3, 4, 5};
  int writes = 0;
};

using ExperimentalModule = EngineFixture;

TEST_F(ExperimentalModule, Experimental_TextBoxLeftMargin) {
  auto experimental = platform::GameObject::Create("experimental")->AddComponent<Experimental>();
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{experimental}));
  auto rect = std::make_shared<FakeRect>();
  experimental->_textBoxRect = rect;

  auto margin = Cmd<Commands::Experimental::TextBoxLeftMargin>("m", 0.5f);
  margin->value = 42.5f;
  Timeline timeline;
  EXPECT_TRUE(experimental->Apply(timeline, margin, nullptr));
  EXPECT_FALSE(experimental->Apply(timeline, Cmd("other"), nullptr));
  EXPECT_TRUE(timeline.HasEvent("m"));
  EXPECT_FALSE(timeline.HasEvent("other"));
  timeline.Step(0.4f);
  EXPECT_EQ(rect->writes, 0);  // scheduled at its startTime, not applied at once
  timeline.Step(0.2f);
  EXPECT_EQ(rect->position, (platform::Vector3{42.5f, 4, 5}));

  // Without a text box (or once it is gone) the event does nothing.
  rect.reset();
  Timeline again;
  experimental->Apply(again, margin, nullptr);
  again.Step(1.0f);
}

}  // namespace
}  // namespace enginetest
