/*
 * Opens test clips with VideoDecoder from a path or from memory and reads them to the end through
 * Next(), which reports one picture, one block of sound, the end or a failure per call. After a
 * Picture result the time and pixels are taken from the decoder before Next() is called again;
 * after a Sound result, the samples. The intact clips are checked against known sizes, times and a
 * drawn pattern. The damaged ones have to be refused with a message at opening, or else stop
 * within the picture count of the whole clip.
 */
#include "platform/video/VideoDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/io/FileSystem.h"
#include "support/VideoFixtures.h"

using platform::Texture;
using platform::VideoDecoder;
using testing_video::ClipPath;

namespace {

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
// After an unreadable clip the caller still gets a non-null pointer, to an empty buffer.
std::shared_ptr<const base::Bytes> ClipBytes(const std::string& name) {
  auto bytes = platform::ReadAllBytes(ClipPath(name));
  EXPECT_TRUE(bytes) << name;
  return std::make_shared<const base::Bytes>(bytes ? std::move(*bytes) : base::Bytes{});
}

// What one pass over a clip produced. `last` is the result that ended the pass, so it tells a
// normal end from a failure.
struct Decoded {
  std::vector<double> pictureTimes;
  std::size_t soundFrames = 0;
  VideoDecoder::Result last = VideoDecoder::Result::End;
};

// Reads to the end, converting each picture into `texture` when given (the last one stays).
Decoded ReadAll(VideoDecoder& d, Texture* texture = nullptr) {
  Decoded out;
  for (;;) {
    const auto r = d.Next();
    if (r == VideoDecoder::Result::Picture) {
      out.pictureTimes.push_back(d.PictureTime());
      // Writes straight into the texture's pixels, so the texture must have been made with the
      // clip's width and height.
      if (texture) d.ConvertPicture(texture->Pixels().data());
    } else if (r == VideoDecoder::Result::Sound) {
      // Sound() counts single samples over all channels; dividing by the channel count gives
      // frames, so 2048 stereo samples are 1024 frames.
      out.soundFrames += d.Sound().size() / VideoDecoder::kSoundChannels;
    } else {
      // Whatever is neither Picture nor Sound ends the pass, which keeps a failing decoder from
      // looping here for ever.
      out.last = r;
      return out;
    }
  }
}

}  // namespace

TEST(VideoDecoder_Open, ReadsEveryPictureInOrderWithItsTimeAndTheSound) {
  std::string error;
  auto d = VideoDecoder::OpenFile(ClipPath("count-1280x720.mp4"), &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->Width(), 1280);
  EXPECT_EQ(d->Height(), 720);
  EXPECT_DOUBLE_EQ(d->FrameDuration(), 0.1);
  EXPECT_TRUE(d->HasSound());

  Texture t(1280, 720);
  std::vector<int> indices;
  std::vector<double> times;
  std::size_t soundFrames = 0;
  for (VideoDecoder::Result r; (r = d->Next()) != VideoDecoder::Result::End;) {
    // Leaves the test at once; without it a failure would fall through to the picture code below.
    ASSERT_NE(r, VideoDecoder::Result::Failed) << d->Error();
    if (r == VideoDecoder::Result::Sound) {
      soundFrames += d->Sound().size() / 2;
      continue;
    }
    d->ConvertPicture(t.Pixels().data());
    indices.push_back(testing_video::CountPictureIndex(t));
    times.push_back(d->PictureTime());
    if (indices.size() == 1) testing_video::ExpectPattern(t);
  }
  // ASSERT, since the loop below indexes both vectors up to 19.
  ASSERT_EQ(indices.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(indices[i], i);
    EXPECT_NEAR(times[i], 0.1 * i, 1e-6);
  }
  // Two seconds of sound at 48 kHz; AAC adds up to two blocks of padding.
  EXPECT_GE(soundFrames, 96000u - 1024u);
  // 2 s × 48000 = 96000 frames, so the accepted range is 94976 to 98048.
  EXPECT_LE(soundFrames, 96000u + 2048u);
}

TEST(VideoDecoder_Open, FromBytesMatchesFromFileAndSeeksBackToTheStart) {
  std::string error;
  auto fromFile = VideoDecoder::OpenFile(ClipPath("bars-1280x718.mp4"), &error);
  auto fromBytes = VideoDecoder::OpenBytes(ClipBytes("bars-1280x718.mp4"), &error);
  ASSERT_TRUE(fromFile && fromBytes) << error;
  EXPECT_FALSE(fromBytes->HasSound());
  Texture a(1280, 718), b(1280, 718);
  const Decoded first = ReadAll(*fromFile, &a);
  const Decoded second = ReadAll(*fromBytes, &b);
  EXPECT_EQ(first.pictureTimes.size(), 3u);
  EXPECT_EQ(first.pictureTimes, second.pictureTimes);
  // ReadAll converted each picture over the one before, so this compares the last picture of both
  // passes, byte for byte.
  EXPECT_TRUE(std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin()));
  testing_video::ExpectPattern(a);

  // The decoder already stands at its end here; rewinding must make it deliver the same times
  // again, not go on from the old ones.
  ASSERT_TRUE(fromBytes->Rewind());
  const Decoded again = ReadAll(*fromBytes);
  EXPECT_EQ(again.pictureTimes, first.pictureTimes);
}

TEST(VideoDecoder_Open, MatroskaWithAnyExtensionOpensByContent) {
  std::string error;
  // Only bytes are passed in, with no file name, so the format can come from nothing but the
  // content.
  auto d = VideoDecoder::OpenBytes(ClipBytes("small.mkv"), &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->Width(), 64);
  EXPECT_EQ(ReadAll(*d).pictureTimes.size(), 5u);
}

// Damaged, cut and foreign inputs give an error at opening or end early, never a crash; the
// row says what the opening must answer.
TEST(VideoDecoder_Damaged, EachInputOpensWithAnErrorOrEndsCleanly) {
  // Copies the bytes out, because the shared pointer returned by ClipBytes is gone after this
  // statement.
  const base::Bytes good = *ClipBytes("count-1280x720.mp4");
  auto cut = [&](std::size_t n) { return base::Bytes(good.begin(), good.begin() + n); };
  auto flipped = [&](std::size_t from, std::size_t to) {
    base::Bytes b = good;
    // The mask changes with the position, so equal bytes don't stay equal. Its low byte is 0 at i
    // = 166 (0x5A + 166 = 256), which leaves that byte and each 256th after it as it was; in the
    // first 64 bytes every one changes.
    for (std::size_t i = from; i < to && i < b.size(); ++i) b[i] ^= static_cast<std::uint8_t>(0x5A + i);
    return b;
  };
  auto text = [](const std::string& s) { return base::Bytes(s.begin(), s.end()); };
  auto fuzzInput = [](const std::string& name) {
    return *platform::ReadAllBytes(std::string(CORVANTA_SOURCE_DIR) + "/tests/fuzz/video_open/" + name);
  };
  // One damaged input. When `opens` is true, `error` stays empty and isn't looked at.
  struct Case {
    const char* name;
    base::Bytes bytes;
    bool opens;
    const char* error;  // part of the message when it does not open
  };
  const std::vector<Case> cases = {
      {"garbage", base::Bytes(4096, 0xAB), false, "not a video file"},
      {"first 16 bytes", cut(16), false, "not a video file"},
      {"header flipped", flipped(0, 64), false, "not a video file"},
      {"playlist naming a local file", text("#EXTM3U\n#EXTINF:1,\n/etc/passwd\n"), false,
       "not a video file"},
      {"concatenation list", text("ffconcat version 1.0\nfile '/etc/passwd'\n"), false,
       "not a video file"},
      // Found by the fuzz target: a header that makes the demuxer ask for 1.1 GB at once.
      {"header that asks for a gigabyte", fuzzInput("declares_a_gigabyte"), false, "Cannot allocate memory"},
      {"cut in the middle of the pictures", cut(good.size() / 2), true, ""},
      {"pictures damaged", flipped(good.size() / 3, good.size() / 3 + 4000), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto d = VideoDecoder::OpenBytes(std::make_shared<const base::Bytes>(c.bytes), &error);
    ASSERT_EQ(d != nullptr, c.opens) << error;
    if (!d) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    // Sized by what the decoder reports, as the input is damaged and ConvertPicture fills the
    // whole picture.
    Texture t(d->Width(), d->Height());
    const Decoded r = ReadAll(*d, &t);
    // The intact clip has 20 pictures. How the pass ended isn't checked: both End and Failed are
    // acceptable for a damaged clip.
    EXPECT_LE(r.pictureTimes.size(), 20u);
  }
}

TEST(VideoDecoder_Damaged, MissingFileAndFolderAreRefusedWithTheirPath) {
  std::string error;
  EXPECT_FALSE(VideoDecoder::OpenFile("/nonexistent/clip.mp4", &error));
  EXPECT_NE(error.find("/nonexistent/clip.mp4"), std::string::npos) << error;
  // The source directory exists but is a folder, so being present isn't enough to be opened.
  EXPECT_FALSE(VideoDecoder::OpenFile(CORVANTA_SOURCE_DIR, &error));
  EXPECT_FALSE(VideoDecoder::OpenBytes(std::make_shared<const base::Bytes>(), &error));
}
