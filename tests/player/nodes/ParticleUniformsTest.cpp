// The three uniform vectors of a particle and the split of a particle list into draws of at
// most 170 quads.
#include "player/nodes/particles/ParticleUniforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ParticleTestSupport.h"

namespace Corvanta::Tests {
namespace {

TEST(Particles_Uniforms, ColourPacksEightBitChannelsIntoOneExactFloat) {
  struct Case {
    P::ParticleColor colour;
    float packed;
  } cases[] = {
      {{1, 0.5f, 0, 0.25f}, 33023},
      {{0, 0, 0, 1}, 0},
      {{1, 1, 1, 1}, 16777215},
      {{2, -1, 0.5f, 1}, 255 + 65536 * 128},
      {{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0, 1}, 256 * 255},
  };
  for (const auto& c : cases) EXPECT_EQ(P::PackParticleColor(c.colour), c.packed);
}

TEST(Particles_Uniforms, OneParticleFillsHalfSizesCentreFrameAndColour) {
  LoneParticle lone(OneEmitter(R"("particleSettings": {"componentID": "dot", "blendMode": 0})"), P::Vec2{10, 20}, 0);
  P::Particle& p = lone.particle;
  p.scale = {2, 3};
  p.colour = {1, 0.5f, 0, 0.25f};
  P::ParticleUniforms u;
  P::WriteParticleUniform(p, u, 5);
  // The centre lies (w / 2 - px, h / 2 - py) = (4, 4) texels from the position, scaled.
  EXPECT_EQ(u.a[5], (P::Vec4{8, 12, 18, 32}));
  EXPECT_EQ(u.b[5], (P::Vec4{8, 8, 0, 0}));
  EXPECT_EQ(u.c[5], (P::Vec4{0, 1, 33023, 0.25f}));
}

TEST(Particles_Uniforms, ARotatedFrameSwapsTheHalfSizesAndTurnsAQuarter) {
  LoneParticle lone(OneEmitter(R"("particleSettings": {"componentID": "bar", "blendMode": 3})"), P::Vec2{0, 0}, 0.5f);
  P::Particle& p = lone.particle;
  p.scale = {2, 3};
  P::ParticleUniforms u;
  P::WriteParticleUniform(p, u, 0);
  // "bar" draws 16 x 4: half sizes 8 and 2, swapped with their own scales.
  EXPECT_EQ(u.a[0].x, 2.0f * 3);
  EXPECT_EQ(u.a[0].y, 8.0f * 2);
  EXPECT_EQ(u.b[0], (P::Vec4{4, 16, 8, 0}));
  EXPECT_EQ(u.c[0].x, 0.5f + 1.5707964f);
  EXPECT_EQ(u.c[0].y, 0.0f);  // blend mode other than 0
}

TEST(Particles_Uniforms, ThePivotOffsetTurnsWithTheParticle) {
  auto atlas = std::make_shared<P::AtlasData>();
  P::Frame f;
  f.frame = {0, 0, 10, 10};
  f.spriteSourceSize = {0, 0, 10, 10};
  f.pivot = {0, 0.5f};  // px = -5, py = 0: the centre lies (10, 5) texels from the position
  atlas->frames["edge"] = f;
  auto bundle = OneEmitter(R"("particleSettings": {"componentID": "edge"})");
  auto setup = P::EmitterSetup::Make(bundle->emitters[0], *atlas);
  P::Particle p(setup, P::SpriteFrameAnimation(setup.frames[0]), 0);
  p.position = {100, 100};
  p.rotation = P::kPi / 2;
  p.scale = {2, 2};
  P::ParticleUniforms u;
  P::WriteParticleUniform(p, u, 0);
  // (20, 10) turned a quarter: (-10, 20).
  EXPECT_NEAR(u.a[0].z, 90, 1e-4f);
  EXPECT_NEAR(u.a[0].w, 120, 1e-4f);
}

TEST(Particles_Uniforms, ListsSplitIntoDrawsOfAtMost170) {
  LoneParticle lone(OneEmitter(R"("particleSettings": {"componentID": "dot"})"));
  struct Case {
    std::size_t count;
    std::vector<std::int32_t> draws;
  } cases[] = {{0, {}}, {1, {1}}, {170, {170}}, {171, {170, 1}}, {340, {170, 170}}, {500, {170, 170, 160}}};
  for (const auto& c : cases) {
    std::vector<P::Particle> particles(c.count, lone.particle);
    for (std::size_t i = 0; i < c.count; ++i) particles[i].position.x = static_cast<float>(i);
    P::ParticleUniforms u;
    std::vector<std::int32_t> draws;
    std::vector<float> firstX;
    P::FillParticleBatches(particles, u, [&](std::int32_t n) {
      draws.push_back(n);
      firstX.push_back(u.a[0].z);
    });
    EXPECT_EQ(draws, c.draws) << c.count << " particles";
    // Each draw sees its own batch at the front of the arrays (centres 4 texels right).
    for (std::size_t d = 0; d < firstX.size(); ++d) EXPECT_EQ(firstX[d], 170.0f * static_cast<float>(d) + 4);
  }
}

}  // namespace
}  // namespace Corvanta::Tests
