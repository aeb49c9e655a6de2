// Video clips from bundles and downloads: opening arbitrary bytes, reading them picture by
// picture and block by block, converting the pictures and seeking back must end without
// crashing. Each run's work is capped: inputs over 256 KiB are skipped, at most 64 pictures
// are read in each pass, and pictures of more than 1 Mi pixels are decoded but not converted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/video/VideoDecoder.h"

using platform::VideoDecoder;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::size_t kMaxInput = 256 * 1024;
constexpr int kMaxPictures = 64;
constexpr std::int64_t kMaxConverted = std::int64_t{1} << 20;

void ReadSome(VideoDecoder& d, std::vector<std::uint8_t>& rgba) {
  const std::int64_t pixels = std::int64_t{d.Width()} * d.Height();
  double last = -1;
  for (int pictures = 0, steps = 0; pictures < kMaxPictures && steps < 4096; ++steps) {
    const auto r = d.Next();
    if (r == VideoDecoder::Result::End || r == VideoDecoder::Result::Failed) {
      Check(r == VideoDecoder::Result::End || !d.Error().empty());
      return;
    }
    if (r == VideoDecoder::Result::Sound) {
      Check(d.Sound().size() % VideoDecoder::kSoundChannels == 0);
      continue;
    }
    ++pictures;
    Check(d.PictureTime() >= 0 && d.PictureTime() >= last);  // shown in order, never before 0
    last = d.PictureTime();
    if (pixels <= kMaxConverted) {
      rgba.resize(static_cast<std::size_t>(pixels) * 4);
      d.ConvertPicture(rgba.data());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size > kMaxInput) return 0;
  std::string error;
  auto decoder = VideoDecoder::OpenBytes(std::make_shared<const base::Bytes>(data, data + size), &error);
  if (!decoder) {
    Check(!error.empty());
    return 0;
  }
  Check(decoder->Width() > 0 && decoder->Height() > 0 &&
        std::int64_t{decoder->Width()} * decoder->Height() <= VideoDecoder::kMaxPixels);
  Check(decoder->FrameDuration() > 0);
  std::vector<std::uint8_t> rgba;
  ReadSome(*decoder, rgba);
  if (decoder->Rewind()) ReadSome(*decoder, rgba);
  return 0;
}
