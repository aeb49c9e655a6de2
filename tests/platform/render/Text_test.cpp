// Text: glyphs from the system's DejaVu Sans, laid out by the text mesh; probed at a stem and
// in the background, bounds checked against the font's own metrics (units per em 2048,
// ascender 1901, descender -483, line height 2384; advances H 1540, e 1260, l 569, o 1253;
// 'l' is a stem from x 193 to 377 and y 0 to 1556).
#include <gtest/gtest.h>

#include "platform/render/TextMesh.h"
#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;

constexpr float kEm = 2048;
constexpr float kLineHeight = 2384 / kEm;

class Render_Text : public testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (!Font::Default()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  TextMesh* Text(const std::string& s, int size, TextAnchor anchor, Vector3 at, float scale) {
    GameObject* o = GameObject::Create("text");
    TextMesh* t = o->AddComponent<TextMesh>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetAnchor(anchor);
    o->transform().localPosition = at;
    o->transform().localScale = {scale, scale, 1};
    return t;
  }
};

TEST_F(Render_Text, LineHeightIsATenthOfTheFontSizeAndWidthIsTheAdvances) {
  TextMesh* t = Text("Hello", 40, TextAnchor::UpperLeft, {}, 1);
  const Bounds b = t->localBounds();
  EXPECT_FLOAT_EQ(t->lineHeight(), 4.0f);
  EXPECT_NEAR(b.size().y, 4.0f, 1e-5f);
  // Units per em: a line of 4 units is 2384/2048 em.
  const float unitsPerEm = 4.0f / kLineHeight;
  EXPECT_NEAR(b.size().x, (1540 + 1260 + 569 + 569 + 1253) / kEm * unitsPerEm, 2e-3f);
  EXPECT_NEAR(b.max().y, 0, 1e-5f);
  EXPECT_NEAR(b.min().x, 0, 1e-5f);

  // Anchors move the block: centre and middle put the origin in its middle; right puts it at
  // the right edge. Two lines are twice as high.
  t->SetAnchor(TextAnchor::MiddleCenter);
  EXPECT_NEAR(t->localBounds().center.x, 0, 1e-4f);
  EXPECT_NEAR(t->localBounds().center.y, 0, 1e-4f);
  t->SetAnchor(TextAnchor::MiddleRight);
  EXPECT_NEAR(t->localBounds().max().x, 0, 1e-4f);
  t->SetText("Hello\nHe");
  EXPECT_NEAR(t->localBounds().size().y, 8.0f, 1e-4f);
  EXPECT_NEAR(t->localBounds().size().x, b.size().x, 1e-4f);

  // World bounds follow the object's transform.
  t->transform().localPosition = {100, 50, 0};
  t->transform().localScale = {2, 2, 1};
  EXPECT_NEAR(t->bounds().size().y, 16.0f, 1e-3f);
  EXPECT_NEAR(t->bounds().max().x, 100, 1e-3f);
}

TEST_F(Render_Text, StemIsInkAndBackgroundStaysClear) {
  // "l" at 100 px per em, scale 10, centred at (64, 64): one em is 100 × 0.1 / 1.164 × 10 ≈ 85.9
  // pixels. Centred, the stem (0.094..0.184 em of a 0.278 em advance) sits at x -0.045..0.045 em,
  // y -0.346..0.414 em.
  auto rt = RenderTexture::GetTemporary(128, 128);
  Camera* cam = PixelCamera(128, 128, rt, Color::Black());
  TextMesh* t = Text("l", 100, TextAnchor::MiddleCenter, {64, 64, 0}, 10);
  t->color = {1, 0.5f, 0, 1};
  cam->Render();
  const float em = 100 * 0.1f / kLineHeight * 10;
  EXPECT_NEAR(em, 85.9f, 0.1f);
  EXPECT_TRUE(PixelNear(*rt, 64, 64, {255, 128, 0, 255}, 2));              // inside the stem
  EXPECT_TRUE(PixelNear(*rt, 64, 64 + static_cast<int>(0.3f * em), {255, 128, 0, 255}, 2));
  EXPECT_TRUE(PixelNear(*rt, 64 + static_cast<int>(0.15f * em), 64, {0, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 64, 64 + static_cast<int>(0.5f * em), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 64, 64 - static_cast<int>(0.4f * em), {0, 0, 0, 255}, 0));
  // The ink spans the stem's width: count the red columns of the middle row.
  int columns = 0;
  for (int x = 0; x < 128; ++x) columns += rt->GetPixel(x, 64).r > 128 ? 1 : 0;
  EXPECT_NEAR(columns, 184 / kEm * em, 1.5f);
}

TEST_F(Render_Text, GlyphsTheFontLacksAndEmptyTextDrawNothingHarmful) {
  auto rt = RenderTexture::GetTemporary(32, 32);
  Camera* cam = PixelCamera(32, 32, rt, Color::Black());
  TextMesh* t = Text("", 20, TextAnchor::MiddleCenter, {16, 16, 0}, 1);
  cam->Render();
  EXPECT_EQ(t->localBounds().size().x, 0);
  EXPECT_NEAR(t->localBounds().size().y, 2.0f, 1e-5f);
  t->SetText("\xF0\x9F\x98\x80 \xFF");  // an emoji and a byte that is not UTF-8
  cam->Render();
  EXPECT_GT(t->localBounds().size().x, 0);
  t->SetFontSize(0);
  EXPECT_EQ(t->fontSize(), TextMesh::kDefaultFontSize);
  EXPECT_FALSE(Font::Load("/nonexistent/font.ttf"));
}

}  // namespace
}  // namespace platform
