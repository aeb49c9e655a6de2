#pragma once
// Helpers for binary object format tests: fixtures, hand-made images, captured reports.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Log.h"
#include "player/data/TbsdCursor.h"
#include "player/data/BinarySerializer.h"

namespace Corvanta::Tests {

inline base::Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/tbsd/" + name,
                   std::ios::binary);
  return base::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A version 2 image without compression around a hand-made body.
inline base::Bytes PlainImage(const base::Bytes& body) {
  Player::TbsdByteWriter w;
  for (auto b : Player::BinarySerializer::Magic) w.WriteByte(b);
  w.WriteByte(2);
  w.WriteByte(0);
  w.WriteInt32(static_cast<std::int32_t>(body.size()));
  w.WriteInt32(0);
  w.WriteBytes(body);
  return w.Bytes();
}

// The body of an uncompressed version 2 image.
inline base::Bytes BodyOf(const base::Bytes& image) {
  return base::Bytes(image.begin() + 14, image.end());
}

// What the reader logs while alive: `texts` are its lines (tolerated problems and the failure
// of a whole read alike) without the "BinarySerializer: " prefix, in order. `options` are the
// read options to pass (a type factory may be set on them).
struct Reports {
  base::LogCapture log;
  Player::DeserializeOptions options;
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) {
      if (line.text.rfind("BinarySerializer: ", 0) == 0) out.push_back(line.text.substr(18));
    }
    return out;
  }
  const Player::DeserializeOptions* Opt() const { return &options; }
};

// The value of a typed read, or T's null when it failed.
template <class T>
T ReadAs(base::ByteSpan bytes, const Player::DeserializeOptions* options = nullptr) {
  return Player::BinarySerializer::Deserialize<T>(bytes, options).ValueOr(T{});
}

// The untyped reading, or null when it failed.
inline Player::TbsdValue ReadUntyped(base::ByteSpan bytes, const Player::DeserializeOptions* = nullptr) {
  return Player::BinarySerializer::Deserialize(bytes).ValueOr(Player::TbsdValue());
}

// A body of hand-made bytes: a type table, a pool and then the root value.
class BodyBuilder {
 public:
  BodyBuilder& Types(const std::vector<std::pair<std::string, std::vector<std::string>>>& types) {
    w_.WriteInt32(static_cast<std::int32_t>(types.size()));
    for (const auto& [name, members] : types) {
      w_.WriteText(name);
      w_.WriteByte(static_cast<std::uint8_t>(members.size()));
      for (const auto& m : members) w_.WriteText(m);
    }
    return *this;
  }
  BodyBuilder& Pool(const std::vector<std::string>& pool) {
    w_.WriteInt32(static_cast<std::int32_t>(pool.size()));
    for (const auto& s : pool) w_.WriteText(s);
    return *this;
  }
  BodyBuilder& Byte(std::uint8_t b) { return w_.WriteByte(b), *this; }
  BodyBuilder& Int(std::int32_t v) { return w_.WriteByte(248), w_.WriteInt32(v), *this; }
  BodyBuilder& Float(float v) { return w_.WriteByte(249), w_.WriteFloat(v), *this; }
  BodyBuilder& Text(const std::string& s) { return w_.WriteByte(250), w_.WriteText(s), *this; }
  BodyBuilder& Raw32(std::int32_t v) { return w_.WriteInt32(v), *this; }
  BodyBuilder& List(std::int32_t n) { return w_.WriteByte(252), w_.WriteInt32(n), *this; }
  BodyBuilder& Dict(std::int32_t n) { return w_.WriteByte(253), w_.WriteInt32(n), *this; }
  BodyBuilder& Null() { return w_.WriteByte(255), *this; }
  base::Bytes Image() { return PlainImage(w_.Bytes()); }

 private:
  Player::TbsdByteWriter w_;
};

}  // namespace Corvanta::Tests
