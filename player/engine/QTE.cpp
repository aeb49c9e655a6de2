/*
 * Runs one timed input challenge at a time and jumps according to its result. A Rythm or Count
 * event creates the challenge in current_ and stores its two outcome ids; UpdateModule then feeds
 * it time and presses each frame until it finishes. A later event replaces a challenge that is
 * still running, together with its ids.
 */
#include "player/engine/QTE.h"

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "player/data/AssetCache.h"
#include "player/data/TextureLoader.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/QTE/Count.h"
#include "player/model/commands/QTE/Rythm.h"

namespace Corvanta::Player {

void QTE::OnEnable() { Engine::RegisterModule(this, false, -100); }

void QTE::OnDisable() { Engine::UnregisterModule(this); }

void QTE::SetActive(bool active) { gameObject().SetActive(active); }

// Only Rythm commands have textures to request; a missing frame list or a null frame is skipped.
void QTE::Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) {
  if (!cache) return;
  for (const auto& command : commands) {
    auto rythm = std::dynamic_pointer_cast<Commands::QTE::Rythm>(command);
    if (!rythm || !rythm->frames) continue;
    for (const auto& frame : *rythm->frames) {
      if (frame) cache->Request<TextureLoader>(*frame);
    }
  }
}

const CommandHandlers* QTE::Handlers() const {
  static const CommandHandlers table = CommandHandlers().On(&QTE::ApplyRythm).On(&QTE::ApplyCount);
  return &table;
}

bool QTE::ApplyRythm(Timeline& timeline, const std::shared_ptr<Commands::QTE::Rythm>& rythm,
                     const std::shared_ptr<AssetCache>&) {
  timeline.AddEvent(rythm->id, rythm->startTime, [this, rythm](float) {
    current_ = std::make_unique<RhythmQte>();
    successId_ = rythm->nextID;
    failId_ = rythm->failID;
  });
  timeline.EndSegment();
  return true;
}

bool QTE::ApplyCount(Timeline& timeline, const std::shared_ptr<Commands::QTE::Count>& count,
                     const std::shared_ptr<AssetCache>&) {
  timeline.AddEvent(count->id, count->startTime, [this, count](float) {
    // Created when the event fires, not when the command is applied, so no frame before startTime
    // is stepped into it.
    current_ = std::make_unique<CountQte>(count->count, count->time);
    successId_ = count->nextID;
    failId_ = count->failID;
  });
  timeline.EndSegment();
  return true;
}

// Without this, a challenge left over from the previous state would go on being stepped and could
// jump out of the new one.
void QTE::Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) {
  current_.reset();
  successId_.reset();
  failId_.reset();
}

// Space counts wherever the pointer is. A pointer press must lie on the screen, edges included: at
// width 1080, x = 1080 counts and x = 1081 does not.
bool QTE::Pressed() {
  const platform::Input& input = platform::App::Current().input();
  if (input.KeyWentDown(platform::Key::Space)) return true;
  if (!input.PointerWentDown()) return false;
  const platform::Vector2 p = input.PointerPosition();
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(input.screenWidth()) &&
         p.y <= static_cast<float>(input.screenHeight());
}

void QTE::UpdateModule(Timeline&, float dt) {
  if (!current_) return;
  current_->Step(dt, Pressed());
  if (!current_->Finished()) return;
  const bool succeeded = current_->Succeeded();
  base::LogDebug(succeeded ? "finished! True" : "finished! False");
  const base::NullableString label = succeeded ? successId_ : failId_;
  // The decision is taken once: a finished event that stayed current would ask for the same
  // jump every frame, and a jump to a command of the state in play would then hold time still.
  current_.reset();
  // When the outcome has no id, the challenge just ends without a jump.
  if (label) Engine::JumpTo(label, true);
}

}  // namespace Corvanta::Player
