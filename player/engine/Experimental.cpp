/*
 * Registers the component as an engine module while it is enabled, and turns each
 * TextBoxLeftMargin command into a timeline event that moves the text box when it fires.
 */
#include "player/engine/Experimental.h"

#include "platform/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Experimental/TextBoxLeftMargin.h"

namespace Corvanta::Player {

void Experimental::OnEnable() { Engine::RegisterModule(this, false, 0); }

void Experimental::OnDisable() { Engine::UnregisterModule(this); }

void Experimental::SetActive(bool active) { gameObject().SetActive(active); }

const CommandHandlers* Experimental::Handlers() const {
  static const CommandHandlers table = CommandHandlers().On(&Experimental::ApplyMargin);
  return &table;
}

bool Experimental::ApplyMargin(Timeline& timeline,
                               const std::shared_ptr<Commands::Experimental::TextBoxLeftMargin>& margin,
                               const std::shared_ptr<AssetCache>&) {
  // The event may fire after this module is destroyed, so it tests the token before using self.
  std::weak_ptr<void> alive = AliveToken();
  Experimental* self = this;
  timeline.AddEvent(margin->id, margin->startTime, [alive, self, margin](float) {
    if (alive.expired()) return;
    auto rect = self->_textBoxRect.lock();
    if (!rect) return;
    platform::Vector3 position = rect->GetLocalPosition();
    // Sets x outright, not as an offset: value 40 turns (10, 5, 0) into (40, 5, 0), however often
    // it fires.
    position.x = margin->value;
    rect->SetLocalPosition(position);
  });
  return true;
}

}  // namespace Corvanta::Player
