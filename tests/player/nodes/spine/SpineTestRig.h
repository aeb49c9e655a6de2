/*
 * Reads fixture files from the source tree and, for runtime tests, parses them into skeleton data
 * bound to the stick atlas.
 */
#pragma once
// The small hand-posed rigs of tests/fixtures/spine/, loaded for runtime and node tests.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "player/nodes/spine/SkeletonJson.h"

namespace testing_spine {

// A file that cannot be opened gives an empty string, not an error.
inline std::string SpineFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/spine/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::shared_ptr<const Corvanta::Player::Spine::Atlas> StickAtlas() {
  return Corvanta::Player::Spine::Atlas::Parse(SpineFixture("stick.atlas"));
}

// Each call parses its own atlas, so rigs share no atlas object.
inline std::shared_ptr<Corvanta::Player::Spine::SkeletonData> LoadRig(const std::string& json) {
  return Corvanta::Player::Spine::SkeletonJson::Read(SpineFixture(json), {StickAtlas()});
}

}  // namespace testing_spine
