// Render targets: the temporary pool, low-precision formats, the device settings, PNG output and
// pixel transfers.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/ImageDecode.h"
#include "platform/render/Png.h"
#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;
using testing::Quad;
using testing::UnlitMaterial;

// Exercises what stands around a render target: how it is obtained from the pool, how its format
// rounds stored colours, which device limits apply, and how its pixels leave it as a PNG, a
// read-back or a blit. Most pictures are a camera's clear colour with at most a few plain quads,
// so expected bytes can be worked out by hand. The pool and the device settings are shared state:
// counts of temporaries in use assume none are outstanding at the start, and changed settings are
// reset after use.
class Render_Targets : public testing::RenderTest {};

TEST_F(Render_Targets, TemporariesArePooledBySizeAndFormat) {
  auto a = RenderTexture::GetTemporary(64, 32);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->isTemporary());
  EXPECT_EQ(a->format(), RenderTextureFormat::Default);
  auto b = RenderTexture::GetTemporary(64, 32);
  EXPECT_NE(a, b);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 2u);
  RenderTexture::ReleaseTemporary(a);
  // The released texture is handed out again, so a is in use once more and the later requests
  // cannot return it.
  EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a);                   // same key: reused
  auto c = RenderTexture::GetTemporary(64, 32, RenderTextureFormat::RGB565);
  EXPECT_NE(c, a);
  EXPECT_EQ(c->format(), RenderTextureFormat::RGB565);
  RenderTexture::ReleaseTemporary(c);
  // c is free at this point, but width and height are swapped. The pixel count is the same, so the
  // pool has to match each dimension separately.
  EXPECT_NE(RenderTexture::GetTemporary(32, 64, RenderTextureFormat::RGB565), c);  // other size
  base::LogCapture log;
  // c was already given back above and not handed out again, so both of these calls are repeats
  // and must only log.
  RenderTexture::ReleaseTemporary(c);
  RenderTexture::ReleaseTemporary(c);
  EXPECT_TRUE(log.Contains("released twice"));
  // Made directly and not by GetTemporary, so the pool does not know it and refuses to take it in.
  RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(4, 4));
  EXPECT_TRUE(log.Contains("not a temporary"));
  // Null has no expectation; the call just has to return.
  RenderTexture::ReleaseTemporary(nullptr);
}

TEST_F(Render_Targets, LowPrecisionFormatsQuantiseOnStore) {
  struct Case {
    RenderTextureFormat format;
    Color color;
    Color32 expected;
  };
  // 0.3 × 15 = 4.5 -> 5 -> 85; 0.6 × 15 = 9 -> 153; 0.2 × 15 = 3 -> 51; alpha 0.5 -> 7.5 -> 8 -> 136.
  // 565: 0.3 × 31 = 9.3 -> 9 -> 74; 0.6 × 63 = 37.8 -> 38 -> 154; 0.2 × 31 = 6.2 -> 6 -> 49; alpha 255.
  const Case cases[] = {
      {RenderTextureFormat::Default, {0.3f, 0.6f, 0.2f, 0.5f}, {77, 153, 51, 128}},
      {RenderTextureFormat::ARGB4444, {0.3f, 0.6f, 0.2f, 0.5f}, {85, 153, 51, 136}},
      {RenderTextureFormat::RGB565, {0.3f, 0.6f, 0.2f, 0.5f}, {74, 154, 49, 255}},
  };
  for (const Case& c : cases) {
    auto rt = RenderTexture::GetTemporary(4, 4, c.format);
    // No quad is needed, because the clear colour itself passes through the format's rounding.
    Camera* cam = PixelCamera(4, 4, rt, c.color);
    cam->Render();
    // Tolerance 0 makes the rounding part of the check. In the default format 0.3 × 255 = 76.5 is
    // stored as 77 and alpha 0.5 × 255 = 127.5 as 128, so halves go up. RGB565 keeps no alpha and
    // reads back 255.
    EXPECT_TRUE(PixelNear(*rt, 1, 1, c.expected, 0)) << static_cast<int>(c.format);
    Destroy(&cam->gameObject());
    App::Current().Tick(0);
  }
}

TEST_F(Render_Targets, DeviceSettingsLimitRequests) {
  EXPECT_EQ(SystemInfo::systemMemorySize(), 4096);
  EXPECT_EQ(SystemInfo::maxTextureSize(), 4096);
  EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGB4444));
  SystemInfo::SetSystemMemorySize(1024);
  SystemInfo::SetMaxTextureSize(2048);
  SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::RGB565, false);
  EXPECT_EQ(SystemInfo::systemMemorySize(), 1024);
  base::LogCapture log;
  // The limit is inclusive: 2048 is granted, and one pixel more gives a null texture.
  EXPECT_FALSE(RenderTexture::GetTemporary(2049, 16));
  EXPECT_TRUE(RenderTexture::GetTemporary(2048, 16));
  // An unsupported format is no failure: the request is met in the default format with a log
  // message, so callers that care must look at format().
  auto fallback = RenderTexture::GetTemporary(16, 16, RenderTextureFormat::RGB565);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->format(), RenderTextureFormat::Default);
  EXPECT_TRUE(log.Contains("not supported"));
  // The default format is what the others fall back to, so switching it off has no effect.
  SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::Default, false);
  EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::Default));
  SystemInfo::Reset();
  EXPECT_EQ(SystemInfo::maxTextureSize(), 4096);
}

TEST_F(Render_Targets, PngOfTheScreenDecodesToTheSamePixels) {
  ASSERT_TRUE(Screen::SetResolution(40, 20));
  // With no target texture the camera draws to the screen, whose size was set to the same 40 × 20
  // just before.
  Camera* cam = PixelCamera(40, 20, nullptr, {0.1f, 0.2f, 0.3f, 1});
  Quad(0, 0, 10, 5, 0, {1, 0, 0, 1}, UnlitMaterial());    // bottom-left
  Quad(30, 15, 40, 20, 0, {0, 1, 0, 1}, UnlitMaterial()); // top-right
  cam->Render();
  const std::string path = (std::filesystem::temp_directory_path() / "render-png-test.png").string();
  ASSERT_TRUE(WritePng(*Screen::target(), path));
  const auto bytes = EncodePng(*Screen::target());
  ASSERT_FALSE(bytes.empty());
  // Starts with no size at all; decoding must give it the picture's dimensions.
  Texture decoded(0, 0);
  ASSERT_TRUE(DecodePng(decoded, base::ByteSpan(bytes.data(), bytes.size())));
  ASSERT_EQ(decoded.Width(), 40);
  ASSERT_EQ(decoded.Height(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(decoded.GetPixel(x, y), Screen::target()->GetPixel(x, y));
  // Row 0 is the bottom row in memory while the PNG starts with the top one. Different colours in
  // opposite corners reveal a flip in either direction.
  EXPECT_EQ(decoded.GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(decoded.GetPixel(39, 19), (Color32{0, 255, 0, 255}));
  // The file holds the same bytes; the first row stored in it is the top row.
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
  std::filesystem::remove(path);

  // Capturing starts only now, so the two errors counted below are exactly the failed write and
  // the empty picture.
  base::LogCapture log;
  EXPECT_FALSE(WritePng(*Screen::target(), "/nonexistent-dir/x.png"));
  Texture empty(0, 0);
  EXPECT_TRUE(EncodePng(empty).empty());
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Png"), 2);
}

TEST_F(Render_Targets, ReadPixelsCopiesTheOverlapAndBlitSamples) {
  auto rt = RenderTexture::GetTemporary(8, 8);
  Camera* cam = PixelCamera(8, 8, rt, {0, 0, 0, 1});
  Quad(4, 4, 8, 8, 0, {1, 1, 1, 1}, UnlitMaterial());
  cam->Render();
  Texture one(1, 1);
  ASSERT_TRUE(Graphics::ReadPixels(*rt, 5, 6, 1, 1, one, 0, 0));
  EXPECT_EQ(one.GetPixel(0, 0), (Color32{255, 255, 255, 255}));
  Texture part(4, 4);
  // The request covers 6 to 9 on both axes, but the target ends at 7. Pixel (1, 1) therefore comes
  // from (7, 7), and (2, 2) has no source and keeps its initial value.
  ASSERT_TRUE(Graphics::ReadPixels(*rt, 6, 6, 4, 4, part, 0, 0));  // clipped to 2 × 2
  EXPECT_EQ(part.GetPixel(1, 1), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(part.GetPixel(2, 2), (Color32{}));
  base::LogCapture log;
  // Wholly outside the target, then zero width: with nothing to copy the result is false, unlike
  // the partial overlap above.
  EXPECT_FALSE(Graphics::ReadPixels(*rt, 20, 20, 2, 2, part, 0, 0));
  EXPECT_FALSE(Graphics::ReadPixels(*rt, 0, 0, 0, 2, part, 0, 0));

  // Blit: the destination's one pixel reads the source at uv 0.5 × scale + offset.
  auto dst = RenderTexture::GetTemporary(1, 1);
  rt->filterMode = FilterMode::Point;
  // 0.5 × 1/8 + 6/8 = 0.8125, times 8 texels is 6.5, the centre of texel 6 inside the white quad.
  Graphics::Blit(*rt, *dst, {1.0f / 8, 1.0f / 8}, {6.0f / 8, 6.0f / 8});
  EXPECT_EQ(dst->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
  // 0.5 × 1/8 + 1/8 = 0.1875, times 8 is 1.5, the centre of texel 1 in the black part.
  Graphics::Blit(*rt, *dst, {1.0f / 8, 1.0f / 8}, {1.0f / 8, 1.0f / 8});
  EXPECT_EQ(dst->GetPixel(0, 0), (Color32{0, 0, 0, 255}));
}

}  // namespace
}  // namespace platform
