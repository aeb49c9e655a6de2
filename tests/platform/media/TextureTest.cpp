/*
 * Checks in-memory textures and the decoders that fill them from PNG, JPEG and BMP bytes, as well
 * as format detection from the leading bytes. Pixel row 0 is the bottom of the picture, so the
 * expected values are flipped against the order in which the fixtures show their rows. Damaged
 * inputs are made by patching or cutting good fixtures at known header offsets. Each is then
 * decoded into a texture with a marker pixel, which must keep its size and content while the error
 * names the right cause.
 */
#include "platform/media/Texture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/media/ImageDecode.h"
#include "platform/media/ImageFormats.h"
#include "support/AssetFixtures.h"
#include "support/CaseName.h"

using platform::Color32;
using platform::ImageFormat;
using platform::Texture;
using testing_assets::ReadFixture;

TEST(Texture_Basics, NewTextureIsClearAndBuiltInsSurviveDestroy) {
  Texture t(3, 2, "t");
  EXPECT_EQ(t.Width(), 3);
  EXPECT_EQ(t.Height(), 2);
  EXPECT_EQ(t.GetPixel(2, 1), (Color32{0, 0, 0, 0}));
  t.SetPixel(2, 1, {1, 2, 3, 4});
  EXPECT_EQ(t.GetPixel(2, 1), (Color32{1, 2, 3, 4}));
  // Column 3 of a texture 3 wide is already outside, as valid columns are 0 to 2.
  EXPECT_EQ(t.GetPixel(3, 0), (Color32{}));  // out of range reads as nothing
  EXPECT_TRUE(t.Destroy());
  EXPECT_TRUE(t.IsDestroyed());
  EXPECT_EQ(t.Width(), 0);

  // Built-in textures are shared by their users, so Destroy refuses and returns false instead of
  // emptying them.
  const auto& white = Texture::White();
  EXPECT_TRUE(white->IsBuiltIn());
  EXPECT_FALSE(white->Destroy());
  EXPECT_FALSE(white->IsDestroyed());
  white->SetPixel(0, 0, {1, 2, 3, 4});  // built-ins cannot be painted over
  EXPECT_EQ(white->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
  // An out-of-range read would give alpha 0, so the opaque result also shows that the texture is
  // at least 4 × 4.
  EXPECT_EQ(Texture::Black()->GetPixel(3, 3), (Color32{0, 0, 0, 255}));
}

TEST(Image_Decode, PngPixelsComeBottomRowFirst) {
  // The starting size differs from the image's, so the load has to replace the size as well as the
  // pixels.
  Texture t(2, 2);
  std::string error;
  ASSERT_TRUE(platform::LoadImage(t, ReadFixture("images/rgba-3x2.png"), true, &error)) << error;
  // Passing true as the third argument clears this flag, yet GetPixel still works below.
  EXPECT_FALSE(t.readable);
  ASSERT_EQ(t.Width(), 3);
  ASSERT_EQ(t.Height(), 2);
  // The file's top row (red, green, blue) is row 1; its bottom row is row 0.
  EXPECT_EQ(t.GetPixel(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t.GetPixel(1, 1), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(t.GetPixel(2, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(t.GetPixel(0, 0), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(t.GetPixel(1, 0), (Color32{0, 0, 0, 255}));
  // Colour is kept separate from alpha: premultiplied, 128 at alpha 64 would have become about 32.
  EXPECT_EQ(t.GetPixel(2, 0), (Color32{128, 128, 128, 64}));

  Texture rgb(2, 2);
  ASSERT_TRUE(platform::LoadImage(rgb, ReadFixture("images/rgb-8x8.png")));
  EXPECT_EQ(rgb.GetPixel(0, 7), (Color32{0, 0, 255, 255}));    // file (0,0): blue
  EXPECT_EQ(rgb.GetPixel(1, 7), (Color32{255, 255, 0, 255}));  // file (1,0): yellow, opaque
}

// Top half red, bottom half blue in the file; JPEG is lossy, so compare loosely.
class Image_DecodeJpeg : public testing::TestWithParam<const char*> {};

TEST_P(Image_DecodeJpeg, PixelsComeBottomRowFirst) {
  Texture t(2, 2);
  std::string error;
  ASSERT_TRUE(platform::LoadImage(t, ReadFixture(GetParam()), false, &error)) << error;
  // With a height of 0 the top row would be computed as -1, so the test stops here.
  ASSERT_GT(t.Height(), 0);
  const Color32 bottom = t.GetPixel(1, 0);
  const Color32 top = t.GetPixel(1, t.Height() - 1);
  EXPECT_GT(bottom.b, 200);
  EXPECT_LT(bottom.r, 60);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  EXPECT_EQ(top.a, 255);
}

INSTANTIATE_TEST_SUITE_P(Files, Image_DecodeJpeg,
                         testing::Values("images/halves-24x16.jpg",
                                         "images/halves-24x16-progressive.jpg",
                                         "images/halves-8x8-arithmetic.jpg"),
                         testing::CaseNameOfText);

TEST(Image_Decode, DamagedAndOversizedImagesLeaveTheTextureAlone) {
  base::Bytes png = ReadFixture("images/rgba-3x2.png");
  // The 8-byte signature and the 25-byte IHDR chunk end at byte 33. A cut at 40 keeps a valid size
  // but breaks off inside the next chunk's header.
  base::Bytes truncatedPng(png.begin(), png.begin() + 40);
  base::Bytes jpeg = ReadFixture("images/halves-24x16.jpg");
  base::Bytes truncatedJpeg(jpeg.begin(), jpeg.begin() + 200);
  // IHDR width 20000: refused from the header (the CRC is fixed up so only the size is wrong).
  base::Bytes widePng = png;
  // The width is a big-endian 32-bit number at offset 16, after the signature (8), the chunk
  // length (4) and the type (4). 0x00004E20 is 20000.
  widePng[16] = 0x00;
  widePng[17] = 0x00;
  widePng[18] = 0x4E;
  widePng[19] = 0x20;
  // A PNG chunk's CRC covers its type and data, here 4 + 13 = 17 bytes from offset 12. It is
  // stored right after them at offset 29, highest byte first.
  const uLong crc = crc32(0, widePng.data() + 12, 17);
  for (int i = 0; i < 4; ++i) widePng[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  // A JPEG frame claiming 20000 × 20000.
  base::Bytes hugeJpeg = jpeg;
  // Looks for the baseline frame marker FF C0. After it come two length bytes and one precision
  // byte, so height starts at i + 5 and width at i + 7, both big-endian. The loop bound keeps i +
  // 8 inside the data.
  for (std::size_t i = 2; i + 8 < hugeJpeg.size(); ++i) {
    if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
      hugeJpeg[i + 5] = 0x4E;
      hugeJpeg[i + 6] = 0x20;
      hugeJpeg[i + 7] = 0x4E;
      hugeJpeg[i + 8] = 0x20;
      break;
    }
  }
  struct Case {
    const char* what;
    base::Bytes bytes;
    // Text that the error must contain, so a case cannot pass by failing for another cause.
    const char* reason;
  } cases[] = {
      {"truncated png", truncatedPng, "PNG"},
      {"truncated jpeg", truncatedJpeg, "JPEG"},
      {"wide png", widePng, "exceeds"},
      {"huge jpeg", hugeJpeg, "exceeds"},
      {"not an image", base::Bytes(64, 0x42), "not a PNG or JPEG"},
      {"empty", {}, "not a PNG or JPEG"},
  };
  for (auto& c : cases) {
    Texture t(2, 2);
    // A new texture is all zeros, so this marker tells an untouched texture from one that was
    // cleared or recreated.
    t.SetPixel(0, 0, {9, 9, 9, 9});
    std::string error;
    EXPECT_FALSE(platform::LoadImage(t, c.bytes, false, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(t.Width(), 2) << c.what;
    EXPECT_EQ(t.GetPixel(0, 0), (Color32{9, 9, 9, 9})) << c.what;
  }
}

namespace {
// Pads with zeros up to the wanted size, but never cuts a longer prefix.
base::Bytes WithPrefix(std::initializer_list<std::uint8_t> head, std::size_t size = 32) {
  base::Bytes b(head);
  b.resize(std::max(size, b.size()), 0);
  return b;
}
// Taking the array by reference keeps zero bytes inside the literal, where a C string would end at
// the first one. N counts the closing NUL, which is left out: "BM" has N = 3, so 2 bytes are
// copied and 30 zeros follow.
template <std::size_t N>
base::Bytes Text(const char (&s)[N], std::size_t size = 32) {
  base::Bytes b(std::max(size, N - 1), 0);
  for (std::size_t i = 0; i + 1 < N; ++i) b[i] = static_cast<std::uint8_t>(s[i]);
  return b;
}
// Builds the 18-byte TGA header for an uncompressed true-colour image of 2 × 2. The format has no
// signature at its start, so these field values are what detection has to go by.
base::Bytes Tga(std::uint8_t colourMapType, std::uint8_t depth, std::size_t size = 18) {
  base::Bytes b(size, 0);
  b[1] = colourMapType;
  b[2] = 2;
  b[12] = 2;
  b[14] = 2;
  b[16] = depth;
  return b;
}
}  // namespace

TEST(Image_Formats, DetectionFollowsTheLoaderOrder) {
  // The literal is split because \x takes as many hex digits as follow, and the f of "ftyp" would
  // be read as part of the number.
  base::Bytes heic = Text("\0\0\0\x18" "ftypheic");
  base::Bytes mif1 = Text("\0\0\0\x18" "xtypmif1");  // the byte at 4 is never looked at
  // Near misses stand beside the matches: a RIFF file with another form type, a WebP start one
  // byte short of 16, a KTX header of another version and TGA headers with one field changed.
  struct Case {
    const char* what;
    base::Bytes bytes;
    ImageFormat expected;
  } cases[] = {
      {"jpeg", WithPrefix({0xFF, 0xD8, 0xFF}), ImageFormat::Jpeg},
      {"png", WithPrefix({0x89, 'P', 'N', 'G'}), ImageFormat::Png},
      {"webp", Text("RIFF\x10\0\0\0WEBPVP8 "), ImageFormat::WebP},
      {"riff wave is not webp", Text("RIFF\x10\0\0\0WAVEfmt "), ImageFormat::Unknown},
      {"webp needs 16 bytes", Text("RIFF\x10\0\0\0WEBP", 15), ImageFormat::Unknown},
      {"heic", heic, ImageFormat::Heic},
      {"mif1", mif1, ImageFormat::Heic},
      {"ktx", WithPrefix({0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A}),
       ImageFormat::Ktx},
      {"ktx 2 is not ktx 1.1",
       WithPrefix({0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A}),
       ImageFormat::Unknown},
      {"dds", Text("DDS |"), ImageFormat::Dds},
      {"bmp", Text("BM"), ImageFormat::Bmp},
      {"tga 24", Tga(0, 24), ImageFormat::Tga},
      {"tga 8", Tga(0, 8), ImageFormat::Tga},
      {"tga with colour map", Tga(1, 24), ImageFormat::Unknown},
      {"tga depth 16", Tga(0, 16), ImageFormat::Unknown},
      {"tga too short", [] { auto b = Tga(0, 24); b.resize(17); return b; }(), ImageFormat::Unknown},
  };
  for (auto& c : cases) {
    EXPECT_EQ(platform::DetectImageFormat(c.bytes), c.expected) << c.what;
  }
}

// BMP files written by tools/make-asset-fixtures.py (struct, not our reader's code).
TEST(Image_Decode, BmpDepthsAndRowOrders) {
  // Coordinates are the texture's, counted from the bottom row, not the file's.
  struct Pixel {
    int x, y;
    Color32 c;
  };
  // Widths are chosen for their edge cases. Five 8-bit pixels need padding to an 8-byte row, and
  // ten 1-bit pixels spill into a second byte, which x = 8 and 9 check. Only the 32-bit file
  // carries an alpha other than 255.
  struct Case {
    const char* file;
    int width, height;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"images/rgb24-3x2.bmp", 3, 2,
       {{0, 1, {255, 0, 0, 255}}, {1, 1, {0, 255, 0, 255}}, {2, 1, {0, 0, 255, 255}},
        {0, 0, {255, 255, 255, 255}}, {1, 0, {0, 0, 0, 255}}, {2, 0, {128, 128, 128, 255}}}},
      // Top-down rows: the file's first row (indices 0..4) ends up at the top.
      {"images/pal8-5x3-topdown.bmp", 5, 3,
       {{0, 2, {0, 0, 0, 255}}, {4, 2, {40, 80, 120, 255}}, {0, 0, {20, 40, 60, 255}},
        {4, 0, {60, 120, 180, 255}}}},
      {"images/mono-10x2.bmp", 10, 2,
       {{0, 1, {0, 0, 0, 255}}, {1, 1, {255, 255, 255, 255}}, {8, 1, {0, 0, 0, 255}},
        {9, 1, {255, 255, 255, 255}}, {9, 0, {255, 255, 255, 255}}}},
      {"images/argb32-2x1.bmp", 2, 1, {{0, 0, {255, 0, 0, 128}}, {1, 0, {0, 0, 255, 255}}}},
  };
  for (const Case& c : cases) {
    Texture t(2, 2);
    std::string error;
    ASSERT_TRUE(platform::DecodeBmp(t, ReadFixture(c.file), &error)) << c.file << ": " << error;
    EXPECT_EQ(t.Width(), c.width) << c.file;
    EXPECT_EQ(t.Height(), c.height) << c.file;
    for (const Pixel& p : c.pixels) EXPECT_EQ(t.GetPixel(p.x, p.y), p.c) << c.file << " " << p.x << "," << p.y;
  }
}

TEST(Image_Decode, DamagedOrUnsupportedBmpLeavesTheTextureAlone) {
  const base::Bytes good = ReadFixture("images/rgb24-3x2.bmp");
  base::Bytes cut(good.begin(), good.end() - 1);  // last row one byte short
  base::Bytes huge = good;  // claims 20000 × 2 with 24 bytes of pixels
  // BMP numbers are little-endian, so the low byte comes first: 20 4E at offset 18 is 20000, and
  // 88 13 further down is 5000.
  huge[18] = 0x20;
  huge[19] = 0x4E;
  base::Bytes wide = good;  // 5000 × 2 fits the size limit but not the bytes
  wide[18] = 0x88;
  wide[19] = 0x13;
  base::Bytes offset = good;  // pixel data said to start past the end
  // Offset 10 holds the start of the pixel data; FF FF there points at least 65535 bytes in, far
  // beyond this small file.
  offset[10] = 0xFF;
  offset[11] = 0xFF;
  base::Bytes depth = good;
  depth[28] = 2;
  // The oversized file lacks its pixel bytes too, so expecting "exceeds" also fixes the order of
  // the checks: size limit first, then byte count. A width of 5000 passes the limit but needs
  // 15000 bytes a row where 24 bytes exist in all.
  struct Case {
    const char* what;
    base::Bytes bytes;
    const char* reason;
  } cases[] = {
      {"run-length", ReadFixture("images/rle8-2x1.bmp"), "compression 1"},
      {"cut short", cut, "cut short"},
      {"too large", huge, "exceeds"},
      {"wider than its bytes", wide, "cut short"},
      {"offset past the end", offset, "cut short"},
      {"2 bits", depth, "depth"},
      {"header only", base::Bytes(good.begin(), good.begin() + 20), "not a BMP"},
  };
  for (const Case& c : cases) {
    Texture t(2, 2);
    t.SetPixel(0, 0, {9, 9, 9, 9});
    std::string error;
    EXPECT_FALSE(platform::DecodeBmp(t, c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(t.Width(), 2) << c.what;
    EXPECT_EQ(t.GetPixel(0, 0), (Color32{9, 9, 9, 9})) << c.what;
  }
}
