/*
 * Turns Jump, Expression and Condition commands into timeline events. The handler table picks a
 * method by command type, and that method adds an event whose callback shares ownership of the
 * command. Nothing is evaluated while the state is being prepared: ids and expression text are
 * read when the event fires, so a Condition sees the effect of Expressions that fired before it.
 */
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

// The table is built on the first call and shared by all instances, so it must not depend on the
// state of one object.
const CommandHandlers* General::Handlers() const {
  static const CommandHandlers table = CommandHandlers()
                                           .On(&General::ApplyJump)
                                           .On(&General::ApplyExpression)
                                           .On(&General::ApplyCondition);
  return &table;
}

bool General::ApplyJump(Timeline& timeline, const std::shared_ptr<Commands::Jump>& jump,
                        const std::shared_ptr<AssetCache>&) {
  timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
    if (Engine::Running()) Engine::JumpTo(jump->nextID, true);
  });
  // ApplyCondition closes the segment too, while ApplyExpression leaves it open because an
  // expression redirects nothing.
  timeline.EndSegment();
  return true;
}

bool General::ApplyExpression(Timeline& timeline, const std::shared_ptr<Commands::Expression>& expression,
                              const std::shared_ptr<AssetCache>&) {
  // The event holds the command itself: "once" is per command object, not per text.
  timeline.AddEvent(expression->id, expression->startTime, [expression](float) {
    if (Engine::Running()) Engine::ExecuteOnce(expression, expression->expression);
  });
  return true;
}

bool General::ApplyCondition(Timeline& timeline, const std::shared_ptr<Commands::Condition>& condition,
                             const std::shared_ptr<AssetCache>&) {
  timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
    if (!Engine::Running()) return;
    // Both outcomes jump, so a Condition never simply runs on into the command after it.
    if (Engine::EvaluateCondition(condition->condition)) {
      Engine::JumpTo(condition->nextID, true);
    } else {
      Engine::JumpTo(condition->elseID, true);
    }
  });
  timeline.EndSegment();
  return true;
}

}  // namespace Corvanta::Player
