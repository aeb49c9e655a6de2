#pragma once
// Quick-time events. A tap-count event asks the reader to tap a number of times before its
// time runs out and then jumps to the success or the failure label; a rhythm event loads its
// frame images and stays open until another jump leaves it.
//
// A scene component: it registers at the front of the engine's modules (order -100) when
// enabled and unregisters when disabled.
#include <memory>

#include "base/Nullable.h"
#include "platform/core/Component.h"
#include "player/engine/IModule.h"

namespace Corvanta::Player {

namespace Commands::QTE {
class Count;
class Rythm;
}  // namespace Commands::QTE

class IQteState {
 public:
  virtual ~IQteState() = default;
  virtual void Step(float dt, bool pressed) = 0;
  virtual bool Succeeded() const = 0;
  virtual bool Finished() const = 0;
};

// Decided on the first frame in which the time left is 0 or below; reaching the count early
// does not end it.
class CountQte : public IQteState {
 public:
  CountQte(int count, float timeLeft) : count(count), timeLeft(timeLeft) {}
  void Step(float dt, bool pressed) override {
    if (pressed) ++taps;
    timeLeft -= dt;
  }
  bool Succeeded() const override { return taps >= count; }
  bool Finished() const override { return timeLeft <= 0; }

  int count;
  float timeLeft;
  int taps = 0;
};

// Never completes by itself.
class RhythmQte : public IQteState {
 public:
  void Step(float, bool) override {}
  bool Succeeded() const override { return true; }
  bool Finished() const override { return false; }
};

class QTE : public platform::Component, public IModule {
 public:
  void SetActive(bool active) override;
  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  const CommandHandlers* Handlers() const override;
  void Begin(Timeline& timeline, const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  void UpdateModule(Timeline& timeline, float dt) override;

  const IQteState* current() const { return current_.get(); }
  const base::NullableString& successId() const { return successId_; }
  const base::NullableString& failId() const { return failId_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Taps anywhere on the screen (user-interface elements included) and the space key count.
  static bool Pressed();
  bool ApplyRythm(Timeline& timeline, const std::shared_ptr<Commands::QTE::Rythm>& rythm,
                  const std::shared_ptr<AssetCache>&);
  bool ApplyCount(Timeline& timeline, const std::shared_ptr<Commands::QTE::Count>& count,
                  const std::shared_ptr<AssetCache>&);

  std::unique_ptr<IQteState> current_;
  base::NullableString successId_;
  base::NullableString failId_;
};

}  // namespace Corvanta::Player
