// A shader that discards fragments leaves those pixels as they were; other shaders' NaN
// colours still store 0.
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;
using testing::Quad;

class Render_Discard : public testing::RenderTest {};

// Both variants return kDiscardedFragment for odd columns; only the discards flag and the name
// differ, so a difference between the rows comes from that flag.
std::shared_ptr<Material> EveryOtherColumn(bool discards) {
  Shader::Definition d;
  d.name = discards ? "Test/Discard" : "Test/NaN";
  d.discards = discards;
  d.properties = {{"_SrcBlend", ShaderPropertyType::Int, {1}}, {"_DstBlend", ShaderPropertyType::Int, {0}}};
  d.fragment = [](const DrawContext&, const FragmentSpan& s, Color* out) {
    // Parity uses the target column, not the index in the span: a span starting at x = 3 discards
    // i = 0 and lights i = 1.
    for (int i = 0; i < s.count; ++i) out[i] = (s.x + i) % 2 ? kDiscardedFragment : Color{1, 1, 1, 1};
  };
  auto shader = Shader::Create(std::move(d));
  Shader::Register(shader);
  return std::make_shared<Material>(shader);
}

TEST_F(Render_Discard, DiscardedFragmentsKeepTheTarget) {
  auto rt = RenderTexture::GetTemporary(8, 2);
  // A clear colour other than black tells a kept pixel from a stored 0: 0.2, 0.4 and 0.6 times 255
  // give the 51, 102 and 153 expected in row 0.
  Camera* cam = PixelCamera(8, 2, rt, {0.2f, 0.4f, 0.6f, 1});
  Quad(0, 0, 8, 1, 0, Color::White(), EveryOtherColumn(true));
  Quad(0, 1, 8, 2, 0, Color::White(), EveryOtherColumn(false));
  cam->Render();
  for (int x = 0; x < 8; ++x) {
    const Color32 lit{255, 255, 255, 255};
    EXPECT_TRUE(PixelNear(*rt, x, 0, x % 2 ? Color32{51, 102, 153, 255} : lit)) << x;
    EXPECT_TRUE(PixelNear(*rt, x, 1, x % 2 ? Color32{0, 0, 0, 255} : lit)) << x;
  }
}

}  // namespace
}  // namespace platform
