// Temporary render textures sized to the device, and the quad mesh builder.
#include <gtest/gtest.h>

#include "player/nodes/RenderTextureHelpers.h"
#include "support/RenderTestSupport.h"

namespace {

using Corvanta::Player::Scene2DNodes::QuadMeshBuilder;
using Corvanta::Player::Scene2DNodes::RenderTextureHelper;
using platform::RenderTexture;
using platform::RenderTextureFormat;
using platform::SystemInfo;
using platform::Vector2;
using platform::Vector3;

// Adds nothing to the base fixture; it gives these tests a group name of their own.
class RenderTextureHelpers : public platform::testing::RenderTest {};

// Checks the size on the texture actually handed out. Precision is kept and not forced low in
// these rows, so only memory, the device limit and the requested size vary.
TEST_F(RenderTextureHelpers, GetTemporary_SizeFollowsTheDevice) {
  struct Case {
    int memory, maxTexture, width, height, wantWidth, wantHeight;
  };
  // The limit is 1024 up to 1899 MB, and above that the smaller of 2048 and the device's own. For
  // 2560x1440 the height becomes 1440 * 2048 / 2560 = 1152. The first two rows pin the memory
  // boundary from both sides.
  const Case cases[] = {
      {1899, 4096, 1920, 1080, 1024, 576},   // low memory: 1024
      {1900, 4096, 1920, 1080, 1920, 1080},  // enough memory: fits under 2048, unchanged
      {4096, 4096, 2560, 1440, 2048, 1152},  // at most 2048 otherwise
      {4096, 4096, 1080, 2340, 945, 2048},   // portrait: height is the long side
      {4096, 1536, 1920, 1080, 1536, 864},   // the device's own limit below 2048
      {4096, 4096, 1280, 720, 1280, 720},    // small enough: unchanged
      {4096, 4096, 2048, 2048, 2048, 2048},  // square at the limit
      {4096, 4096, 1, 5000, 1, 2048},        // a thin side never becomes 0
      {4096, 4096, 5000, 1, 2048, 1},
      {4096, 4096, 2000000000, 1000000000, 2048, 1024},  // side × limit past the int range
  };
  for (const Case& c : cases) {
    SystemInfo::SetSystemMemorySize(c.memory);
    SystemInfo::SetMaxTextureSize(c.maxTexture);
    auto rt = RenderTextureHelper::GetTemporary(c.width, c.height, false, true, false);
    // A null texture ends the test here, because the next lines read through the pointer.
    ASSERT_NE(rt, nullptr) << c.width << "x" << c.height;
    EXPECT_EQ(rt->Width(), c.wantWidth) << c.memory << " MB, " << c.width << "x" << c.height;
    EXPECT_EQ(rt->Height(), c.wantHeight) << c.memory << " MB, " << c.width << "x" << c.height;
    // Each row gives its texture back before the next one asks, which is what lets the count after
    // the loop be 0.
    RenderTextureHelper::ReleaseTemporary(rt);
  }
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
}

// Low precision applies when it is forced, or when memory is low and precision is not kept. Only
// then does alpha choose between ARGB4444 and RGB565. With 1899 MB and keep set the result is
// Default, but adding force brings back RGB565.
TEST_F(RenderTextureHelpers, GetTemporary_FormatFollowsPrecisionAndSupport) {
  struct Case {
    int memory;
    bool force, keep, alpha;
    bool rgb565Supported;
    RenderTextureFormat want;
  };
  const Case cases[] = {
      {4096, false, false, false, true, RenderTextureFormat::Default},
      {4096, true, false, false, true, RenderTextureFormat::RGB565},
      {4096, true, false, true, true, RenderTextureFormat::ARGB4444},
      {1899, false, false, true, true, RenderTextureFormat::ARGB4444},  // low memory
      {1899, false, true, false, true, RenderTextureFormat::Default},   // kept precision
      {1899, true, true, false, true, RenderTextureFormat::RGB565},     // forcing wins
      {4096, true, false, false, false, RenderTextureFormat::Default},  // no RGB565: fall back
  };
  for (const Case& c : cases) {
    // The reset comes first, since it would wipe the memory size and format support set just
    // below. It also keeps values of the previous row out of this one.
    SystemInfo::Reset();
    SystemInfo::SetSystemMemorySize(c.memory);
    SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::RGB565, c.rgb565Supported);
    auto rt = RenderTextureHelper::GetTemporary(64, 32, c.force, c.keep, c.alpha);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->format(), c.want) << c.memory << " MB force " << c.force << " keep " << c.keep
                                    << " alpha " << c.alpha;
    RenderTextureHelper::ReleaseTemporary(rt);
  }
}

// The count is read after both releases, so it would show a null release that was counted as a
// real one.
TEST_F(RenderTextureHelpers, ReleaseTemporary_ReturnsToThePoolAndIgnoresNull) {
  auto rt = RenderTextureHelper::GetTemporary(64, 32, false, false, false);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 1u);
  RenderTextureHelper::ReleaseTemporary(rt);
  RenderTextureHelper::ReleaseTemporary(nullptr);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
  // The request repeats the size and flags of the first one. The pool must answer with the very
  // same texture, not merely an equal one.
  EXPECT_EQ(RenderTextureHelper::GetTemporary(64, 32, false, false, false), rt);  // reused
}

// Leaving out the last two arguments maps the whole texture, from (0, 0) to (1, 1), onto the quad.
TEST_F(RenderTextureHelpers, BuildQuad_SpansThePivotedSizeWithTheTextureRectangle) {
  auto mesh = QuadMeshBuilder::BuildQuad(2, 1, {0.5f, 0.5f});
  const std::vector<Vector3> vertices = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}};
  const std::vector<Vector2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // The indices refer to the corner order above: 0 and 1 are the bottom corners, 2 and 3 the top
  // ones. Changing that order without changing the indices would twist the quad.
  const std::vector<std::uint16_t> indices = {0, 2, 1, 2, 3, 1};
  EXPECT_EQ(mesh->vertices, vertices);
  EXPECT_EQ(mesh->uv, uv);
  EXPECT_EQ(mesh->indices, indices);
  // The bounds must enclose the pivoted corners, not a box starting at the origin.
  EXPECT_EQ(mesh->bounds.min(), (Vector3{-1, -0.5f, 0}));
  EXPECT_EQ(mesh->bounds.max(), (Vector3{1, 0.5f, 0}));

  // A pivot of 0 puts the bottom left corner on the origin. The four texture values differ, so
  // mixing up u and v, or minimum and maximum, would show in the list below.
  auto video = QuadMeshBuilder::BuildQuad(4, 3, {0, 0}, {0.25f, 0.5f}, {0.75f, 1});
  const std::vector<Vector3> videoVertices = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}};
  const std::vector<Vector2> videoUv = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1}, {0.75f, 1}};
  EXPECT_EQ(video->vertices, videoVertices);
  EXPECT_EQ(video->uv, videoUv);
}

}  // namespace
