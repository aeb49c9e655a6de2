#pragma once
// One answer of a question, and its paid form.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

// Offered when `condition` is empty or true; leads to `nextID`. `text` is the label (variables
// substituted when shown) and `purchaseID` its key; both are properties over private slots
// that start null. An empty purchaseID is filled in when the chapter is set.
class Choice : public InteractiveCommand {
 public:
  base::NullableString condition;
  base::NullableString nextID;

  const base::NullableString& text() const { return text_; }
  void text(base::NullableString value) { text_ = std::move(value); }
  const base::NullableString& purchaseID() const { return purchaseID_; }
  void purchaseID(base::NullableString value) { purchaseID_ = std::move(value); }

  static void Describe(base::TypeBuilder<Choice>& t) {
    t.Name("Corvanta.Player.Commands.UI.Choice").Base<InteractiveCommand>();
    t.Field("condition", &Choice::condition).Field("nextID", &Choice::nextID);
    t.Property<base::NullableString>(
        "text", [](const Choice& c) { return c.text(); },
        [](Choice& c, base::NullableString v) { c.text(std::move(v)); });
    t.Property<base::NullableString>(
        "purchaseID", [](const Choice& c) { return c.purchaseID(); },
        [](Choice& c, base::NullableString v) { c.purchaseID(std::move(v)); });
  }

 private:
  base::NullableString text_;
  base::NullableString purchaseID_;
};

// A paid answer; handled wherever a Choice is.
class PremiumChoice : public Choice {
 public:
  static void Describe(base::TypeBuilder<PremiumChoice>& t) {
    t.Name("Corvanta.Player.Commands.UI.PremiumChoice").Base<Choice>();
  }
};

}  // namespace Corvanta::Player::Commands::UI
