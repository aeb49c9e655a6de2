#include "player/engine/General.h"

#include "platform/core/GameObject.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Condition.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"

namespace Corvanta::Player {

void General::OnEnable() { Engine::RegisterModule(this, false, 0); }

void General::OnDisable() { Engine::UnregisterModule(this); }

void General::SetActive(bool active) { gameObject().SetActive(active); }

bool General::Apply(Timeline& timeline, const CommandPtr& command, const std::shared_ptr<AssetCache>&) {
  if (auto jump = std::dynamic_pointer_cast<Commands::Jump>(command)) {
    timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
      if (Engine::Running()) Engine::JumpTo(jump->nextID, true);
    });
    timeline.EndSegment();
    return true;
  }
  if (auto expression = std::dynamic_pointer_cast<Commands::Expression>(command)) {
    // The event holds the command itself: "once" is per command object, not per text.
    timeline.AddEvent(expression->id, expression->startTime, [expression](float) {
      if (Engine::Running()) Engine::ExecuteOnce(expression, expression->expression);
    });
    return true;
  }
  if (auto condition = std::dynamic_pointer_cast<Commands::Condition>(command)) {
    timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
      if (!Engine::Running()) return;
      if (Engine::EvaluateCondition(condition->condition)) {
        Engine::JumpTo(condition->nextID, true);
      } else {
        Engine::JumpTo(condition->elseID, true);
      }
    });
    timeline.EndSegment();
    return true;
  }
  return false;
}

}  // namespace Corvanta::Player
