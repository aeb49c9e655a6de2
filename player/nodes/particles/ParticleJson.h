#pragma once
// Reads the particle bundle and sprite atlas documents into their records.
//
// Object keys map onto record members of the same name without regard to letter case; keys
// without a member are ignored; absent members and JSON null keep their zero values (0,
// false, null, empty). Numbers become the member's type: floats from any number, integers
// only from whole numbers in range. A value of the wrong kind for a member, text that is not
// JSON, a document that is not an object (null included), nesting deeper than 64 levels or
// more records than the reading budget allows fail the whole document with a message naming
// the member; nothing is thrown.
#include <optional>
#include <string>
#include <string_view>

#include "player/nodes/particles/AtlasData.h"
#include "player/nodes/particles/BundleData.h"

namespace Corvanta::Player::Particles {

// On failure: nullopt, and `error` (when given) says why.
std::optional<BundleData> ReadBundleData(std::string_view json, std::string* error = nullptr);
std::optional<AtlasData> ReadAtlasData(std::string_view json, std::string* error = nullptr);

}  // namespace Corvanta::Player::Particles
