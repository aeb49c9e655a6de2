#pragma once
// The module of the experimental layout command: TextBoxLeftMargin moves the text box.
//
// The text box belongs to the game UI, which the engine never includes; the UI hands the module
// its rectangle through ITextBoxRect. Without one (or once it is gone) the command's event does
// nothing.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math3D.h"
#include "player/engine/IModule.h"

namespace Corvanta::Player {

namespace Commands::Experimental {
class TextBoxLeftMargin;
}  // namespace Commands::Experimental

// The rectangle transform of the text box, as the game UI exposes it.
class ITextBoxRect {
 public:
  virtual ~ITextBoxRect() = default;
  virtual platform::Vector3 GetLocalPosition() const = 0;
  virtual void SetLocalPosition(const platform::Vector3& position) = 0;
};

class Experimental : public platform::Component, public IModule {
 public:
  void SetActive(bool active) override;
  void Prepare(const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  const CommandHandlers* Handlers() const override;
  void Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  void UpdateModule(Timeline&, float) override {}

  // Set by the scene that holds the text box.
  std::weak_ptr<ITextBoxRect> _textBoxRect;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ApplyMargin(Timeline& timeline, const std::shared_ptr<Commands::Experimental::TextBoxLeftMargin>& margin,
                   const std::shared_ptr<AssetCache>&);
};

}  // namespace Corvanta::Player
