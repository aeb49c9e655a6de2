/*
 * Holds the settings of the event as a plain record, with its three tints in a small nested class
 * that has a description of its own.
 */
#pragma once
// Rhythm quick-time event: frames scroll past a mark and the reader taps in time; success
// leads to nextID, failure to failID. The stored class name keeps its historical spelling.
#include <memory>

#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::QTE {

class Rythm : public InteractiveCommand {
 public:
  class Color {
   public:
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static void Describe(base::TypeBuilder<Color>& t) {
      // The plus sign marks a class nested in Rythm, whereas dots separate the namespaces.
      t.Name("Corvanta.Player.Commands.QTE.Rythm+Color");
      t.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
    }
  };

  float speed = 0;
  float width = 0;
  float height = 0;
  base::NullableString bkgImg;
  float markX = 0;
  base::NullableString markImg;
  // The list itself can be null, and so can an entry in it.
  base::NullableList<base::NullableString> frames;
  // Each pointer gets a Color of its own, so changing one tint leaves the other two alone. Copying
  // a Rythm copies the pointers, though, and both objects then share the same three colours.
  std::shared_ptr<Color> frameColor = std::make_shared<Color>();
  std::shared_ptr<Color> framePassColor = std::make_shared<Color>();
  std::shared_ptr<Color> frameFailColor = std::make_shared<Color>();
  base::NullableString nextID;
  base::NullableString failID;

  static void Describe(base::TypeBuilder<Rythm>& t) {
    t.Name("Corvanta.Player.Commands.QTE.Rythm").Base<InteractiveCommand>();
    t.Field("speed", &Rythm::speed)
        .Field("width", &Rythm::width)
        .Field("height", &Rythm::height)
        .Field("bkgImg", &Rythm::bkgImg)
        .Field("markX", &Rythm::markX)
        .Field("markImg", &Rythm::markImg)
        .Field("frames", &Rythm::frames)
        .Field("frameColor", &Rythm::frameColor)
        .Field("framePassColor", &Rythm::framePassColor)
        .Field("frameFailColor", &Rythm::frameFailColor)
        .Field("nextID", &Rythm::nextID)
        .Field("failID", &Rythm::failID);
  }
};

}  // namespace Corvanta::Player::Commands::QTE
