// The engine driven by the platform's frame loop, with taps injected through platform input.
#include "EngineTestSupport.h"

#include "platform/core/GameObject.h"
#include "player/engine/EngineComponent.h"

namespace enginetest {
namespace {

TEST(EngineComponent, Engine_FrameLoopAndPlatformInput) {
  Engine::ResetStatics();
  platform::App::Reset();
  {
    // Declared before the module, which keeps a pointer to it, so the log is destroyed after the
    // module.
    Log log;
    TypedModule<1> module("A", &log);
    module.accepts = true;
    module.logUpdates = true;
    Engine::RegisterModule(&module, false, 0);
    auto component = platform::GameObject::Create("engine")->AddComponent<EngineComponent>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(Engine::instance(), &component->engine());
    auto& app = platform::App::Current();
    app.input().SetScreenSize(100, 200);
    app.Tick(0.05f);
    app.input().InjectTap(10.5f, 20.5f);
    app.Tick(0.05f);
    app.input().InjectTap(150.0f, 20.0f);  // outside the screen
    app.Tick(0.05f);
    app.input().SetOverUIProvider([](platform::Vector2) { return true; });
    // This point lies inside the 100 by 200 screen, so only the provider's answer can keep the tap
    // from the module.
    app.input().InjectTap(10.0f, 20.0f);  // over the user interface
    app.Tick(0.05f);
    // Only the first tap arrives, its 10.5 and 20.5 cut to whole numbers and followed by the
    // screen size.
    EXPECT_EQ(Only(log, "Input"), (Log{"Input A 10 20 100 200"}));
    // One update per tick: a rejected tap does not cost the module its frame.
    EXPECT_EQ(Only(log, "Update").size(), 4u);
    EXPECT_EQ(Only(log, "Update").back(), "Update A 50");
  }
  platform::App::Reset();
  Engine::ResetStatics();
}

}  // namespace
}  // namespace enginetest
