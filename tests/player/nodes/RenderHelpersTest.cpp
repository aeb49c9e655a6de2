// Temporary render textures sized and formatted for the device, and the quad mesh builder.
#include <gtest/gtest.h>

#include "platform/render/SystemInfo.h"
#include "player/nodes/QuadMeshBuilder.h"
#include "player/nodes/RenderTextureHelper.h"
#include "support/RenderTestSupport.h"

namespace nodetest {
namespace {

using platform::RenderTextureFormat;
using platform::SystemInfo;
using Corvanta::Player::Scene2DNodes::QuadMeshBuilder;
using Corvanta::Player::Scene2DNodes::RenderTextureHelper;

// Adds nothing to the base fixture. The tests here change static SystemInfo values and do not put
// them back, so a fresh device for the next test has to come from the base class.
class RenderHelpers : public platform::testing::RenderTest {};

// Plan yields width, height and format as plain numbers, so these rows have no texture to release.
// The long side is cut to the limit and the other follows in proportion, rounded down: 1920x1080
// with a limit of 1500 gives 1080 * 1500 / 1920 = 843.75, so 843.
TEST_F(RenderHelpers, RenderTextureHelper_SizeAndFormatTable) {
  struct Case {
    int memory, maxTexture, w, h;
    // Keep affects the format only: the 1024 MB row keeps Default but is still cut to 1024 texels.
    bool force, keep, alpha;
    int outW, outH;
    RenderTextureFormat format;
  } cases[] = {
      // 1899 MB or less: 1024 texels and low precision unless kept.
      {1899, 4096, 1920, 1080, false, false, true, 1024, 576, RenderTextureFormat::ARGB4444},
      {1024, 4096, 1920, 1080, false, true, true, 1024, 576, RenderTextureFormat::Default},
      {1899, 4096, 1920, 1080, false, false, false, 1024, 576, RenderTextureFormat::RGB565},
      // More memory: the device's limit, at most 2048. Sizes within it are kept (only scaled
      // down, never up).
      {4096, 4096, 1920, 1080, false, false, true, 1920, 1080, RenderTextureFormat::Default},
      {4096, 4096, 3840, 2160, false, false, true, 2048, 1152, RenderTextureFormat::Default},
      {4096, 1500, 1920, 1080, false, false, true, 1500, 843, RenderTextureFormat::Default},
      {4096, 4096, 1080, 2340, false, false, true, 945, 2048, RenderTextureFormat::Default},
      {4096, 4096, 800, 600, true, false, false, 800, 600, RenderTextureFormat::RGB565},
      // No side becomes 0.
      {4096, 4096, 1, 5000, false, false, true, 1, 2048, RenderTextureFormat::Default},
      {4096, 4096, 5000, 1, false, false, true, 2048, 1, RenderTextureFormat::Default},
      // A side past the int range times the limit stays right.
      {4096, 4096, 2000000000, 1000000000, false, false, true, 2048, 1024, RenderTextureFormat::Default},
  };
  for (const auto& c : cases) {
    // Both device values are set for every row because they are static and would otherwise carry
    // over from the row before.
    SystemInfo::SetSystemMemorySize(c.memory);
    SystemInfo::SetMaxTextureSize(c.maxTexture);
    const auto r = RenderTextureHelper::Plan(c.w, c.h, c.force, c.keep, c.alpha);
    EXPECT_EQ(r.width, c.outW) << c.w << "x" << c.h << " " << c.memory;
    EXPECT_EQ(r.height, c.outH) << c.w << "x" << c.h << " " << c.memory;
    EXPECT_EQ(r.format, c.format) << c.w << "x" << c.h << " " << c.memory;
  }
}

// Only the opaque low-precision format is switched off. The opaque request therefore falls back to
// Default, while the one with alpha still gets ARGB4444.
TEST_F(RenderHelpers, RenderTextureHelper_FallsBackWithoutTheFormatAndPools) {
  SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::RGB565, false);
  EXPECT_EQ(RenderTextureHelper::Plan(64, 64, true, false, false).format, RenderTextureFormat::Default);
  auto rt = RenderTextureHelper::GetTemporary(64, 32, true, false, true);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->format(), RenderTextureFormat::ARGB4444);
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 1u);
  RenderTextureHelper::ReleaseTemporary(rt);
  // Releasing null must be accepted and must leave the count alone, so it is done before the count
  // is read.
  RenderTextureHelper::ReleaseTemporary(nullptr);
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u);
}

// Corners run bottom left, bottom right, top left, top right. The pivot is a fraction of the size:
// width 2 with pivot 0.5 spans x from -1 to 1.
TEST_F(RenderHelpers, QuadMeshBuilder_BuildsTheQuad) {
  auto mesh = QuadMeshBuilder::BuildQuad(2, 1, {0.5f, 0.5f}, {0, 0}, {1, 1});
  EXPECT_EQ(mesh->vertices, (std::vector<platform::Vector3>{{-1, -0.5f, 0}, {1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}}));
  EXPECT_EQ(mesh->uv, (std::vector<platform::Vector2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  // Two triangles share the edge between corners 1 and 2, and both wind the same way (clockwise
  // with x right and y up), so neither half is culled alone.
  EXPECT_EQ(mesh->indices, (std::vector<std::uint16_t>{0, 2, 1, 2, 3, 1}));
  EXPECT_EQ(mesh->bounds, platform::Bounds::FromMinMax({-1, -0.5f, 0}, {1, 0.5f, 0}));
  // The video node's form: pivot at the corner and a texture rectangle.
  auto corner = QuadMeshBuilder::BuildQuad(4, 3, {0, 0}, {0.25f, 0}, {0.75f, 1});
  // Corner 3 is the top right one. With the pivot at 0 it lies at the full size, (4, 3).
  EXPECT_EQ(corner->vertices[3], (platform::Vector3{4, 3, 0}));
  // Corner 1 is the bottom right one, so it takes u from the rectangle's maximum and v from its
  // minimum.
  EXPECT_EQ(corner->uv[1], (platform::Vector2{0.75f, 0}));
}

}  // namespace
}  // namespace nodetest
