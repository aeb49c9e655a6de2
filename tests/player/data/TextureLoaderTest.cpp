/*
 * Exercises the texture loader from reading image headers to handing over or destroying a finished
 * texture. The fixture installs an in-memory provider as the current one; LoadBytes stores bytes
 * there under a path, loads that path and returns what the callback was given. The provider and
 * the image decoders are state of the whole process, so TearDown resets both, or a decoder
 * installed by one test would serve the next. Refusals are judged by a null texture together with
 * the log, and a LogCapture has to exist before the load whose lines it counts.
 */
#include "player/data/TextureLoader.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "platform/media/ImageFormats.h"
#include "support/TestProviders.h"

using Corvanta::Player::ResourceProvider;
using Corvanta::Player::TextureLoader;
using platform::Color32;
using testing_data::AssetFixture;
using testing_data::MemoryProvider;
using testing_data::Raw;
using testing_data::ReadFile;

namespace {

base::Bytes Image(const char* name) { return ReadFile(AssetFixture(std::string("images/") + name)); }

class TextureTest : public testing::Test {
 protected:
  void SetUp() override {
    memory = std::make_shared<MemoryProvider>();
    ResourceProvider::SetProvider(memory);
  }
  void TearDown() override {
    ResourceProvider::ResetProvider();
    platform::ResetImageDecoders();
  }
  // Relies on Load calling back before it returns: the lambda holds references to locals of this
  // function, and the result is read straight afterwards. The called flag tells a null texture
  // from a callback that never came. Loading again under the same path replaces the earlier bytes.
  std::shared_ptr<platform::Texture> LoadBytes(const base::Bytes& bytes,
                                               const std::string& path = "t") {
    memory->files[path] = bytes;
    std::shared_ptr<platform::Texture> out;
    bool called = false;
    TextureLoader::Load(path, [&](std::shared_ptr<platform::Texture> t) {
      called = true;
      out = std::move(t);
    });
    EXPECT_TRUE(called);
    return out;
  }
  std::shared_ptr<MemoryProvider> memory;
};

}  // namespace

TEST(Texture_Resolution, JpegAndPngHeaders) {
  base::Bytes noIhdr = Image("rgba-3x2.png");
  noIhdr[12] = 'X';
  base::Bytes short23 = Image("rgba-3x2.png");
  // The height ends at byte 23 of a PNG, counted from 0, so 24 bytes are needed and this is one
  // short.
  short23.resize(23);
  struct Case {
    const char* what;
    base::Bytes bytes;
    bool ok;
    int width, height;
  } cases[] = {
      {"baseline jpeg", Image("halves-24x16.jpg"), true, 24, 16},
      {"progressive jpeg (C2)", Image("halves-24x16-progressive.jpg"), true, 24, 16},
      {"arithmetic jpeg (C9 only)", Image("halves-8x8-arithmetic.jpg"), false, 0, 0},
      {"png", Image("rgba-3x2.png"), true, 3, 2},
      {"png without IHDR at 12", noIhdr, false, 0, 0},
      {"23 bytes", short23, false, 0, 0},
      {"jpeg with a zero first length", Raw({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                             9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
       false, 0, 0},
      {"not an image", base::Bytes(64, 7), false, 0, 0},
  };
  for (const Case& c : cases) {
    // Neither -1 is an expected value, so the zeros of a refused image must have been written by
    // GetResolution itself.
    int w = -1, h = -1;
    EXPECT_EQ(TextureLoader::GetResolution(c.bytes, w, h), c.ok) << c.what;
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
  }
}

TEST_F(TextureTest, Texture_DecodesThroughTheProvider) {
  auto png = LoadBytes(Image("rgba-3x2.png"), "pics/a.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->name, "pics/a.png");
  EXPECT_FALSE(png->readable);
  EXPECT_FALSE(png->mipmaps);
  EXPECT_EQ(png->GetPixel(0, 0), (Color32{255, 255, 255, 255}));  // the file's bottom-left
  EXPECT_EQ(png->GetPixel(0, 1), (Color32{255, 0, 0, 255}));      // the file's top-left

  auto jpeg = LoadBytes(Image("halves-24x16.jpg"));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Width(), 24);
  // JPEG is lossy, so the colours are held to a threshold and not to exact values. Rows 0 and 15
  // are the outermost of the 16, far from the blurred edge between the halves.
  EXPECT_GT(jpeg->GetPixel(0, 0).b, 200);   // bottom half blue
  EXPECT_GT(jpeg->GetPixel(0, 15).r, 200);  // top half red

  // An explicit provider is used instead of the current one.
  auto other = std::make_shared<MemoryProvider>();
  other->files["b.png"] = Image("rgb-8x8.png");
  std::shared_ptr<platform::Texture> fromOther;
  TextureLoader::Load("b.png", [&](auto t) { fromOther = t; }, other);
  EXPECT_NE(fromOther, nullptr);
  // The load counts show which provider was asked, which the texture alone would not.
  EXPECT_EQ(other->loads["b.png"], 1);
  EXPECT_EQ(memory->loads.count("b.png"), 0u);
}

TEST_F(TextureTest, Texture_ShortMissingAndUndecodableGiveNone) {
  base::Bytes sixteen = Raw({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1});
  // One byte apart, the two arrays mark the limit: 15 bytes are turned away by size, while 16
  // reach the decoder and fail there for want of image data.
  base::Bytes fifteen(sixteen.begin(), sixteen.begin() + 15);
  {
    base::LogCapture log;
    EXPECT_EQ(LoadBytes(fifteen), nullptr);
    EXPECT_EQ(log.Count("Unable to decode texture"), 0);  // never reaches a decoder
    EXPECT_EQ(log.Count("has only 15 bytes"), 1);
  }
  {
    base::LogCapture log;
    EXPECT_EQ(LoadBytes(sixteen), nullptr);
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to decode texture t: JPEG"), 1) << log.All();
  }
  {
    base::LogCapture log;
    EXPECT_EQ(LoadBytes(base::Bytes(100, 0x33)), nullptr);  // unknown: the engine tries
    EXPECT_EQ(log.Count("Unable to decode texture"), 1);
  }
  bool called = false;
  // A missing file still has to call back, with null, or a caller waiting for the texture would
  // never go on.
  TextureLoader::Load("missing", [&](auto t) {
    called = true;
    EXPECT_EQ(t, nullptr);
  });
  EXPECT_TRUE(called);
}

TEST_F(TextureTest, Texture_EightByEightNeedsAMatchingHeader) {
  EXPECT_NE(LoadBytes(Image("rgb-8x8.png")), nullptr);
  EXPECT_NE(LoadBytes(Image("halves-8x8.jpg")), nullptr);
  // Decodes to 8 × 8, but the header reader finds no frame it knows: refused.
  base::LogCapture log;
  EXPECT_EQ(LoadBytes(Image("halves-8x8-arithmetic.jpg")), nullptr);
  EXPECT_EQ(log.Count("8 x 8"), 1) << log.All();
  // The rule itself: an 8 × 8 result against headers of other sizes or none.
  const base::Bytes png3x2 = Image("rgba-3x2.png");
  const base::Bytes png8 = Image("rgb-8x8.png");
  EXPECT_TRUE(TextureLoader::AcceptDecodedSize(png8, 8, 8));
  EXPECT_FALSE(TextureLoader::AcceptDecodedSize(png3x2, 8, 8));
  EXPECT_FALSE(TextureLoader::AcceptDecodedSize(base::Bytes(40, 1), 8, 8));
  EXPECT_TRUE(TextureLoader::AcceptDecodedSize(png3x2, 3, 2));
  // An unreadable header counts against a result of 8 × 8 but not against 16 × 16, so formats
  // without a known header can still be loaded at other sizes.
  EXPECT_TRUE(TextureLoader::AcceptDecodedSize(base::Bytes(40, 1), 16, 16));
}

TEST_F(TextureTest, Texture_OtherFormatsGoToTheirDecoders) {
  // Exactly 16 bytes, the least the loader passes on, and the size the installed decoder checks
  // below.
  base::Bytes webp = Raw({'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '});
  {
    base::LogCapture log;
    EXPECT_EQ(LoadBytes(webp, "a.webp"), nullptr);
    // One line in all: the missing decoder is reported once, with no general decoding error after
    // it.
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_EQ(log.Count(base::LogLevel::Error, "No decoder for WebP images is installed"), 1);
  }
  int calls = 0;
  platform::SetImageDecoder(platform::ImageFormat::WebP, [&](base::ByteSpan bytes) {
    ++calls;
    EXPECT_EQ(bytes.size(), 16u);
    return std::make_shared<platform::Texture>(5, 4, "decoder's own name");
  });
  auto t = LoadBytes(webp, "a.webp");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(calls, 1);
  // The loader names the texture after its path, whatever name the decoder chose.
  EXPECT_EQ(t->name, "a.webp");
  EXPECT_EQ(t->Width(), 5);

  // BMP is read by the general BMP reader, or by a decoder installed in its place.
  auto bmp = LoadBytes(Image("rgb24-3x2.bmp"), "pics/a.bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->name, "pics/a.bmp");
  EXPECT_EQ(bmp->Width(), 3);
  EXPECT_FALSE(bmp->readable);
  EXPECT_EQ(bmp->GetPixel(0, 1), (Color32{255, 0, 0, 255}));
  {
    base::LogCapture log;
    EXPECT_EQ(LoadBytes(Image("rle8-2x1.bmp")), nullptr);
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to decode texture t: BMP"), 1) << log.All();
  }
  // Returns 7 × 7 for a file of 3 × 2, so the width shows that this decoder ran in place of the
  // general reader.
  platform::SetImageDecoder(platform::ImageFormat::Bmp, [](base::ByteSpan) {
    return std::make_shared<platform::Texture>(7, 7);
  });
  EXPECT_EQ(LoadBytes(Image("rgb24-3x2.bmp"))->Width(), 7);

  // A colour-mapped TGA header is not TGA: it falls through to the engine decoder.
  base::Bytes tga(40, 0);
  // In a TGA header byte 1 tells whether there is a colour map and byte 16 holds the bits per
  // pixel.
  tga[1] = 1;
  tga[16] = 24;
  base::LogCapture log;
  EXPECT_EQ(LoadBytes(tga), nullptr);
  EXPECT_EQ(log.Count("not a PNG or JPEG"), 1) << log.All();
}

TEST(Texture_Destroy, BuiltInsAreRefused) {
  base::LogCapture log;
  TextureLoader::Destroy(nullptr);
  EXPECT_TRUE(log.Lines().empty());
  // The built-in textures are shared, so destroying one would take it from its other users. Null
  // is ignored without a log line, these two with an error each.
  TextureLoader::Destroy(platform::Texture::Black());
  TextureLoader::Destroy(platform::Texture::White());
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Tried to destroy built-in texture"), 2);
  EXPECT_FALSE(platform::Texture::White()->IsDestroyed());
  auto own = std::make_shared<platform::Texture>(2, 2);
  TextureLoader::Destroy(own);
  // The shared pointer keeps the object itself alive after Destroy, so its state can still be
  // asked for.
  EXPECT_TRUE(own->IsDestroyed());
}
