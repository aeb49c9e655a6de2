/*
 * Feeds the app clock's delta time to the engine's one-argument Update.
 */
#include "player/engine/EngineComponent.h"

#include "platform/core/App.h"

namespace Corvanta::Player {

void EngineComponent::Update() { engine_.Update(platform::App::Current().clock().deltaTime()); }

}  // namespace Corvanta::Player
