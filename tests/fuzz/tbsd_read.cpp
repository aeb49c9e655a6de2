// Fuzz target for the binary object reader: the untyped reading, the typed chapter and scene
// data loaders and a typed read of a dictionary must never crash, hang or read out of bounds,
// whatever the bytes; a malformed body may only end in TbsdError (caught by the loaders).
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "player/data/BinarySerializer.h"
#include "player/model/DramaData.h"
#include "player/data/DramaDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    Corvanta::Player::Drama::DramaDataLoader::RegisterTypes();
    return true;
  }();
  (void)ready;
  static const std::uint8_t kEmpty = 0;
  const base::ByteSpan bytes = size ? base::ByteSpan(data, size) : base::ByteSpan(&kEmpty, 0);
  using Corvanta::Player::BinarySerializer;
  using Corvanta::Player::DeserializeOptions;
  DeserializeOptions options;
  options.onError = [](const std::string&) {};
  try {
    (void)BinarySerializer::Deserialize(bytes, &options);
  } catch (const Corvanta::Player::TbsdError&) {
  }
  (void)Corvanta::Player::Drama::DramaDataLoader::LoadChapter(bytes);
  (void)Corvanta::Player::Drama::DramaDataLoader::LoadScene2DData(bytes);
  options.typeFactory = &Corvanta::Player::Drama::DramaDataLoader::ChapterTypeFactory;
  try {
    (void)BinarySerializer::Deserialize<std::shared_ptr<Corvanta::Player::Drama::DramaData>>(bytes, &options);
    (void)BinarySerializer::Deserialize<base::NullableDict<std::string, std::string>>(bytes, &options);
  } catch (const Corvanta::Player::TbsdError&) {
  }
  return 0;
}
