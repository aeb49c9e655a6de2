#pragma once
// The module that gives the plain script commands their effect: Jump, Expression and Condition.
//
// A scene component: it registers with the engine (order 0, no replace) when enabled and
// unregisters when disabled; SetActive shows or hides its object. Every event it schedules acts
// only while the engine is Running, so a replay while paused or preparing changes nothing.
#include "platform/core/Component.h"
#include "player/engine/IModule.h"

namespace Corvanta::Player {

namespace Commands {
class Condition;
class Expression;
class Jump;
}  // namespace Commands

class General : public platform::Component, public IModule {
 public:
  void SetActive(bool active) override;
  void Prepare(const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  const CommandHandlers* Handlers() const override;
  void Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  void UpdateModule(Timeline&, float) override {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ApplyJump(Timeline& timeline, const std::shared_ptr<Commands::Jump>& jump, const std::shared_ptr<AssetCache>&);
  bool ApplyExpression(Timeline& timeline, const std::shared_ptr<Commands::Expression>& expression,
                       const std::shared_ptr<AssetCache>&);
  bool ApplyCondition(Timeline& timeline, const std::shared_ptr<Commands::Condition>& condition,
                      const std::shared_ptr<AssetCache>&);
};

}  // namespace Corvanta::Player
