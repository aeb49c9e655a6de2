// Fuzz target for the binary object reader: the untyped reading, the typed chapter and scene
// data loaders and a typed read of a dictionary must never crash, hang, read out of bounds or
// throw, whatever the bytes: a malformed body is a failed result, and the memory a read takes
// stays within its budget (checked on the heap in sanitizer builds).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "base/Log.h"
#include "player/data/BinarySerializer.h"
#include "player/model/DramaData.h"
#include "player/data/DramaDataLoader.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzzsupport::Quiet();
    Corvanta::Player::Drama::DramaDataLoader::RegisterTypes();
    return true;
  }();
  (void)ready;
  static const std::uint8_t kEmpty = 0;
  const base::ByteSpan bytes = size ? base::ByteSpan(data, size) : base::ByteSpan(&kEmpty, 0);
  using Corvanta::Player::BinarySerializer;
  using Corvanta::Player::TbsdReadStream;
  // Whatever the image, a read never holds more than the largest body plus its budget.
  constexpr std::size_t kMost = BinarySerializer::kMaxBodySize * (1 + TbsdReadStream::kBudgetPerByte) +
                                TbsdReadStream::kBaseBudget + (8u << 20);
  fuzzsupport::HeapWatch watch(kMost);
  const auto untyped = BinarySerializer::Deserialize(bytes);
  Check(untyped.ok() || !untyped.error().empty());
  (void)Corvanta::Player::Drama::DramaDataLoader::LoadChapter(bytes);
  (void)Corvanta::Player::Drama::DramaDataLoader::LoadScene2DData(bytes);
  Corvanta::Player::DeserializeOptions options;
  options.typeFactory = &Corvanta::Player::Drama::DramaDataLoader::ChapterTypeFactory;
  (void)BinarySerializer::Deserialize<std::shared_ptr<Corvanta::Player::Drama::DramaData>>(bytes, &options);
  (void)BinarySerializer::Deserialize<base::NullableDict<std::string, std::string>>(bytes, &options);
  Check(fuzzsupport::HeapWatch::PeakBytes() <= kMost);
  return 0;
}
