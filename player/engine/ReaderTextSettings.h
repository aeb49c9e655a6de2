#pragma once
// The reader's text and sound settings, handed to every module that implements
// IReaderSettingsModule by Engine::ApplyReaderSettings. The application's stored user settings
// derive from this record.
#include "base/TypeRegistry.h"

namespace Corvanta::Player {

struct ReaderTextSettings {
  // Master volume, 0..1.
  float volume = 1.0f;
  // Opacity of the text box backgrounds.
  float textBoxOpacity = 0.6f;
  // Text speed fraction: 0 the slowest, 1 the fastest (values outside extrapolate).
  float textSpeed = 0.5f;
  // Whether text is typed out character by character.
  bool typingEnabled = true;

  bool operator==(const ReaderTextSettings&) const = default;

  static void Describe(base::TypeBuilder<ReaderTextSettings>& t) {
    t.Name("Corvanta.Player.ReaderTextSettings");
    t.Field("volume", &ReaderTextSettings::volume)
        .Field("textBoxOpacity", &ReaderTextSettings::textBoxOpacity)
        .Field("textSpeed", &ReaderTextSettings::textSpeed)
        .Field("typingEnabled", &ReaderTextSettings::typingEnabled);
  }
};

}  // namespace Corvanta::Player
