// One particle from set-up to death, against the cases the particle rules are known by:
// gravity steps, bounces, fades, tints, animated frames and the travel without gravity.
#include "player/nodes/particles/Particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"

namespace Corvanta::Tests {
namespace {

// Absolute slack for results built from float arithmetic. Where a test uses EXPECT_EQ on floats
// instead, it demands the exact value, such as a position put onto the floor.
constexpr float kTol = 1e-4f;

// A particle of `settings` (JSON members of particleSettings) on an emitter of `emitter`.
std::shared_ptr<const P::BundleData> Bundle(const std::string& settings, const std::string& emitter = "") {
  // The comma is added only when there are emitter members, since a leading comma would not be
  // valid JSON.
  std::string e = emitter.empty() ? "" : emitter + ", ";
  // A case may name componentID again, as the animation test does with "spark". Its four frames
  // show that the later of two equal keys counts.
  return OneEmitter(e + R"("particleSettings": {"componentID": "dot", )" + settings + "}");
}

// Pins the order inside an update: the position moves by the speed held on entry, and the gravity
// of that update shows in the position one update later.
TEST(Particles_Particle, GravityAddsToTheSpeedBeforeTheSpeedMovesIt) {
  LoneParticle lone(Bundle(R"("durationMin": 10, "durationMax": 10, "useMotion": true)",
                           R"("useGravity": true, "gravity": 0.5)"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  p.Update(1.0f / 30.0f, spawner);  // two steps of 1/60 s
  // 0.5 for each of two steps gives 1. The position is still at the start because the speed on
  // entry was 0.
  EXPECT_NEAR(p.motion.y, 1.0f, kTol);
  EXPECT_EQ(p.position, (P::Vec2{0, 0}));
  p.Update(1.0f / 30.0f, spawner);
  // The move uses the 1.0 left by the first update, over two steps: 2. Moving by the new speed of
  // 2 would give 4.
  EXPECT_NEAR(p.position.y, 2.0f, kTol);
  EXPECT_NEAR(p.motion.y, 2.0f, kTol);
}

// A floorY of 0 acts as no floor, even with useFloor set and a start exactly on that height.
TEST(Particles_Particle, AFloorAtZeroNeverBounces) {
  LoneParticle lone(Bundle(R"("durationMin": 10, "durationMax": 10, "useSpawns": true,
                              "spawn": {"onBounce": [{"id": 7}]})",
                           R"("useGravity": true, "gravity": 1, "useFloor": true, "floorY": 0)"));
  RecordingSpawner spawner;
  lone.particle.Init(spawner);
  for (int i = 0; i < 60; ++i) lone.particle.Update(1.0f / 60.0f, spawner);
  // y grows in the direction of the fall. Sixty steps whose speed rises by 1 each cover well over
  // a thousand units, so 100 is a loose bound that a held or bounced particle would still miss.
  EXPECT_GT(lone.particle.position.y, 100.0f);
  EXPECT_TRUE(spawner.spawned.empty());
}

// Checks that the first floor contact ends the life and that its spawns come in a fixed order:
// bounce first, completion second. The bounce factor of 0.5 must not send the particle up again.
TEST(Particles_Particle, StopOnBounceStartsOnBounceThenOnCompleteAndDiesOnTheFloor) {
  LoneParticle lone(Bundle(R"("durationMin": 10, "durationMax": 10, "useSpawns": true, "stopOnBounce": true,
                              "bounceFacMin": 0.5, "bounceFacMax": 0.5,
                              "spawn": {"onStart": [{"id": 6}], "onBounce": [{"id": 7}], "onComplete": [{"id": 8}]})",
                           R"("useGravity": true, "gravity": 2, "useFloor": true, "floorY": 10)"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  // onStart is requested by Init itself, before any update.
  EXPECT_EQ(spawner.SpawnedIds(), (std::vector<std::int32_t>{6}));
  int updates = 0;
  // The cap turns a particle that never dies into a failed check instead of an endless loop.
  while (!p.dead && updates < 600) {
    p.Update(1.0f / 60.0f, spawner);
    ++updates;
  }
  ASSERT_TRUE(p.dead);
  // 600 updates of 1/60 s are the full life of 10 s, so a smaller count proves that the floor
  // ended the particle and not its age.
  EXPECT_LT(updates, 600);
  // Exact on purpose: the particle is set onto the floor, not left at the depth its last step
  // reached.
  EXPECT_EQ(p.position.y, 10.0f);
  EXPECT_EQ(spawner.SpawnedIds(), (std::vector<std::int32_t>{6, 7, 8}));
  // Dead stays dead: no second onComplete.
  p.Update(1.0f / 60.0f, spawner);
  EXPECT_EQ(spawner.spawned.size(), 3u);
}

// A gravity of 0 with useGravity on keeps the floor in play without changing the speed, so the two
// factors can be read straight from the motion after one step.
TEST(Particles_Particle, ABounceKeepsItsShareOfTheSpeedAndFlies) {
  LoneParticle lone(Bundle(R"("durationMin": 10, "durationMax": 10, "useMotion": true, "useSpawns": true,
                              "moveSpeedMin": 3, "moveSpeedMax": 3, "bounceFacMin": 0.5, "bounceFacMax": 0.5,
                              "frictionMin": 0.25, "frictionMax": 0.25, "spawn": {"onBounce": [{"id": 7}]})",
                           R"("useGravity": true, "gravity": 0, "useFloor": true, "floorY": 10)"),
                    P::Vec2{0, 8}, P::kPi / 4);
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  // Init turns speed 3 at 45 degrees into about 2.12 on each axis. Both are read before the update
  // because the bounce overwrites them.
  const float vx = p.motion.x, vy = p.motion.y;
  p.Update(0.0166666f, spawner);  // one step: 8 + 2.12 crosses the floor
  EXPECT_EQ(p.position.y, 10.0f);
  // Friction takes its share away, while the bounce factor is the share that stays: x keeps 1 -
  // 0.25 of its speed, y keeps 0.5 and changes sign.
  EXPECT_NEAR(p.motion.x, vx * 0.75f, kTol);
  EXPECT_NEAR(p.motion.y, -vy * 0.5f, kTol);
  EXPECT_FALSE(p.dead);
  EXPECT_EQ(spawner.SpawnedIds(), (std::vector<std::int32_t>{7}));
}

TEST(Particles_Particle, FadeInRisesOverItsShareOfTheLifeThenFallsToTheEnd) {
  LoneParticle lone(Bundle(R"("durationMin": 10, "durationMax": 10, "useAlpha": true, "fadeIn": true,
                              "fadeInDurationFac": 0.2, "fadeInEase": "linear", "alphaEase": "linear",
                              "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0)"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  // The dt values are increments, giving ages 1, 1.999, 2.001, 6.001 and 9.999. The fade-in fills
  // 0.2 x 10 = 2 s, so age 1 is at 0.5. The fall then has the other 8 s to itself: at 6.001 it is
  // 1 - 4.001 / 8 = 0.499875.
  struct Step {
    float dt, alpha;
  } steps[] = {{1, 0.5f}, {0.999f, 0.9995f}, {0.002f, 0.999875f}, {4, 0.499875f}, {3.998f, 0.000125f}};
  for (const auto& s : steps) {
    p.Update(s.dt, spawner);
    EXPECT_NEAR(p.colour.a, s.alpha, kTol) << "age " << p.age;
  }
  EXPECT_FALSE(p.dead);
}

TEST(Particles_Particle, AlphaWithoutAnEasingNameIsLinearOverTheLife) {
  LoneParticle lone(Bundle(R"("durationMin": 2, "durationMax": 2, "useAlpha": true,
                              "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0)"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  for (int i = 0; i < 60; ++i) p.Update(1.0f / 60.0f, spawner);
  // One second of a life of two. The tolerance is wider than kTol because the age is a sum of
  // sixty rounded steps.
  EXPECT_NEAR(p.colour.a, 0.5f, 1e-3f);
}

TEST(Particles_Particle, TintBlendsRedToBlueHalfwayToPurple) {
  LoneParticle lone(Bundle(R"("durationMin": 2, "durationMax": 2, "useTint": true,
                              "tintStart": 16711680, "tintEnd": 255, "tintEase": "linear")"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  // The start colour is in place after Init, before any update. The tint numbers hold red in the
  // high byte and blue in the low one: 16711680 = 255 x 65536.
  EXPECT_EQ(p.colour, (P::ParticleColor{1, 0, 0, 1}));
  p.Update(1, spawner);
  EXPECT_EQ(p.colour, (P::ParticleColor{0.5f, 0, 0.5f, 1}));
}

TEST(Particles_Particle, AnOvershootingTintEaseIsClampedToTheTwoColours) {
  LoneParticle lone(Bundle(R"("durationMin": 1, "durationMax": 1, "useTint": true,
                              "tintStart": 0, "tintEnd": 16777215, "tintEase": "easeOutBack")"));
  RecordingSpawner spawner;
  lone.particle.Init(spawner);
  lone.particle.Update(0.7f, spawner);  // easeOutBack is above 1 here
  // Black to white makes an overshoot visible: the ease gives about 1.08 at 0.7, which without the
  // clamp would push the channels past 1.
  EXPECT_EQ(lone.particle.colour, (P::ParticleColor{1, 1, 1, 1}));
}

// Without gravity the position follows the eased share of the life, not a speed: start + 0.64 x
// distance x share. Facing 0 sends the travel along x, so y must stay at 5.
TEST(Particles_Particle, WithoutGravityTheTravelIsPointSixFourOfTheDistance) {
  LoneParticle lone(Bundle(R"("durationMin": 1, "durationMax": 1, "useMotion": true,
                              "distanceMin": 100, "distanceMax": 100, "distanceEase": "linear")"),
                    P::Vec2{5, 5}, 0);
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  p.Update(0.5f, spawner);
  // 0.64 x 100 x 0.5 = 32.
  EXPECT_NEAR(p.position.x, 5 + 32, kTol);
  p.Update(0.5f, spawner);
  EXPECT_NEAR(p.position.x, 5 + 64, kTol);
  EXPECT_NEAR(p.position.y, 5, kTol);
  EXPECT_FALSE(p.dead);  // age equals the duration: not yet over
  p.Update(0.001f, spawner);
  EXPECT_TRUE(p.dead);
}

TEST(Particles_Particle, AnimatedFramesFollowTheAgeAndLoopOrHold) {
  struct Case {
    bool loop;
    float speed;
    float age;
    // With four frames and 0.1 s for each, age 0.25 falls in frame 2. Age 0.55 would be frame 5:
    // without a loop it holds at 3, with one it wraps to 5 - 4 = 1. A speed of zero or below stays
    // on frame 0.
    std::int32_t frame;
  } cases[] = {
      {false, 0.1f, 0.25f, 2}, {false, 0.1f, 0.55f, 3}, {true, 0.1f, 0.55f, 1}, {true, 0.1f, 0.05f, 0},
      {false, 0, 0.55f, 0},    {true, -1, 5, 0},
      // Ages no float-to-int conversion may turn into an index outside the frames.
      {false, 0.1f, std::numeric_limits<float>::quiet_NaN(), 0}, {false, 0.1f, 1e30f, 3},
      {true, 0.1f, 1e30f, 3}, {true, 0.1f, -0.25f, 0}, {false, 0.1f, std::numeric_limits<float>::infinity(), 3},
  };
  for (const auto& c : cases) {
    LoneParticle lone(Bundle(std::string(R"("componentType": 1, "componentID": "spark", "componentParams": {"loop": )") +
                             (c.loop ? "true" : "false") + "}"),
                      {}, 0, c.speed);
    const auto& sprite = lone.particle.sprite;
    // Fatal, because the indices and rectangles below assume the four "mc_spark_" frames of the
    // test atlas.
    ASSERT_EQ(sprite.FrameCount(), 4);
    const std::int32_t i = sprite.FrameIndex(c.age);
    EXPECT_EQ(i, c.frame) << "loop " << c.loop << " speed " << c.speed << " age " << c.age;
    // Starts as true so that the check below fails if GetFrameRect leaves the flag unwritten.
    bool rotated = true;
    // z is the left texel of the frame: the spark frames lie side by side, 8 texels apart.
    EXPECT_EQ(sprite.GetFrameRect(c.age, rotated).z, 8.0f * static_cast<float>(c.frame));
    EXPECT_FALSE(rotated);
    // Corners and sizes stay those of the first frame.
    EXPECT_EQ(sprite.GetSizeAndPivot(), (P::Vec4{4, 4, 4, 4}));
  }
}

TEST(Particles_Particle, SpriteFrameCornersAndTexelsFollowThePivot) {
  P::Frame f;
  f.frame = {10, 20, 30, 40};
  f.spriteSourceSize = {0, 0, 30, 40};
  f.pivot = {0, 0};  // bottom left: the quad extends right and up from the position
  // The 0.25 is added to the pivot's own x as a share of the width.
  auto s = P::SpriteFrame::FromAtlas(f, 0.25f, 0);
  // px = 30 * (0 - 0.5 + 0.25) = -7.5, py = 40 * -0.5 = -20
  EXPECT_EQ(s.corners[0], (P::Vec2{7.5f, 60}));
  // Corners run from -px to w - px and from -py to h - py, so the right end is 30 + 7.5 and the
  // low end 20. Corners 0 and 2 are diagonal opposites.
  EXPECT_EQ(s.corners[2], (P::Vec2{37.5f, 20}));
  EXPECT_EQ(s.uvs[0], (P::Vec2{10, 60}));
  EXPECT_EQ(s.uvs[2], (P::Vec2{40, 20}));
  // Half sizes first, then the quad's centre seen from the position: 15 + 7.5 and 20 + 20.
  EXPECT_EQ(s.sizeAndPivot, (P::Vec4{15, 20, 22.5f, 40}));
  EXPECT_EQ(s.frameRect, (P::Vec4{30, 40, 10, 20}));
  f.rotated = true;
  s = P::SpriteFrame::FromAtlas(f, 0, 0);
  // For a rotated frame the texels shift round the corners: corner 0 now takes the right edge, x
  // 40, where it took x 10 before.
  EXPECT_EQ(s.uvs[0], (P::Vec2{40, 60}));
  EXPECT_EQ(s.uvs[3], (P::Vec2{10, 60}));
  EXPECT_TRUE(s.rotated);
}

TEST(Particles_Particle, ScaleGrowsInThenEasesFromStartToEnd) {
  LoneParticle lone(Bundle(R"("durationMin": 4, "durationMax": 4, "useScale": true, "scaleIn": true,
                              "scaleInDurationFac": 0.25, "scaleInEase": "linear", "scaleXEase": "linear",
                              "scaleXStartMin": 2, "scaleXStartMax": 2, "scaleXEndMin": 4, "scaleXEndMax": 4,
                              "scaleYStartMin": 1, "scaleYStartMax": 1, "scaleYEndMin": 1, "scaleYEndMax": 1)"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  EXPECT_EQ(p.scale, (P::Vec2{0, 0}));
  p.Update(0.5f, spawner);
  // The growth lasts 0.25 x 4 = 1 s and leads from 0 to the start scale, so halfway gives half of
  // (2, 1).
  EXPECT_EQ(p.scale, (P::Vec2{1, 0.5f}));
  p.Update(2.0f, spawner);  // 1.5 s into the 3 s after the growth
  EXPECT_NEAR(p.scale.x, 3, kTol);
  EXPECT_NEAR(p.scale.y, 1, kTol);
}

// The trigger is an age of half a second, not half of the life, which would be 15 s here. The age
// must pass 0.5: reaching it exactly spawns nothing yet.
TEST(Particles_Particle, HalfwaySpawnsOnceAfterHalfASecondWhateverTheLife) {
  LoneParticle lone(Bundle(R"("durationMin": 30, "durationMax": 30, "useSpawns": true,
                              "spawn": {"onHalfway": [{"id": 3}, {"id": 4}]})"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  EXPECT_TRUE(p.halfwayPending);
  p.Update(0.5f, spawner);
  EXPECT_TRUE(spawner.spawned.empty());
  p.Update(0.01f, spawner);
  EXPECT_EQ(spawner.SpawnedIds(), (std::vector<std::int32_t>{3, 4}));
  p.Update(1, spawner);
  EXPECT_EQ(spawner.spawned.size(), 2u);
}

TEST(Particles_Particle, CarriedNodesFollowTheParticleAndFinishWithIt) {
  LoneParticle lone(Bundle(R"("durationMin": 1, "durationMax": 1, "useChilds": true, "useMotion": true,
                              "useRotation": true, "rotationSpeedMin": 0.1, "rotationSpeedMax": 0.1,
                              "distanceMin": 100, "distanceMax": 100, "childs": [{"id": 2, "adoptRotation": true}])"),
                    P::Vec2{1, 2}, 0.5f);
  RecordingSpawner spawner;
  // Set before Init, since the spawner returns this node for the child request and null would
  // leave nothing to carry.
  spawner.node = std::make_shared<ProbeNode>();
  spawner.node->rotation = 0.25f;
  spawner.node->adoptRotation = true;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  EXPECT_EQ(spawner.node->position, (P::Vec2{1, 2}));
  EXPECT_FLOAT_EQ(spawner.node->rotation, 0.75f);  // its own plus the particle's
  p.Update(0.5f, spawner);
  EXPECT_EQ(spawner.node->position, p.position);
  // After an update an adopting node has exactly the particle's rotation. Its own 0.25 counts at
  // the start but is not added again.
  EXPECT_EQ(spawner.node->rotation, p.rotation);
  p.Update(1, spawner);
  EXPECT_TRUE(p.dead);
  EXPECT_TRUE(spawner.node->finished);
  // The slot is given back at death, so the particle no longer refers to the spawner's list of
  // carried nodes.
  EXPECT_EQ(p.carriedSlot, -1);
}

TEST(Particles_Particle, SpinTurnsPerStepAndRandomStartsStayInAHalfTurn) {
  LoneParticle lone(Bundle(R"("durationMin": 5, "durationMax": 5, "useRotation": true, "randomStartRotation": true,
                              "rotationSpeedMin": 0.05, "rotationSpeedMax": 0.05)"));
  RecordingSpawner spawner;
  P::Particle& p = lone.particle;
  p.Init(spawner);
  EXPECT_GE(p.rotation, -P::kPi);
  EXPECT_LE(p.rotation, P::kPi);
  const float start = p.rotation;
  p.Update(0.5f, spawner);  // 30 steps
  // 0.05 per step x 30 steps = 1.5. The difference is compared because the start angle is random.
  EXPECT_NEAR(p.rotation - start, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace Corvanta::Tests
