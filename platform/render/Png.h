#pragma once
// PNG output of a texture or target (the screen is Screen::target()): 8-bit RGBA, rows written
// top row first (the stored rows are bottom first), zlib level 1 with the Sub filter: quick to
// write, as frames of a playback are written often.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Texture.h"

namespace platform {

// False, with the reason in `error` when given and a log line, for a texture without pixels or
// a file that cannot be written.
bool WritePng(const Texture& texture, const std::string& path, std::string* error = nullptr);
// The PNG file's bytes (empty on failure).
std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error = nullptr);

}  // namespace platform
