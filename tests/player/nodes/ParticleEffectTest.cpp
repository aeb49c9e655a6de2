// Effects end to end from bundle data: emitter timing and bursts, shapes, sequences, hidden
// effects, the limits that keep data from running away, and the renderer hand-over.
#include "player/nodes/particles/ParticleEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "base/Log.h"
#include "player/nodes/particles/ParticleEmitter.h"
#include "player/nodes/particles/ParticleSequence.h"

namespace Corvanta::Tests {
namespace {

// A dot emitter with members `extra`, particles living `life` seconds.
std::string DotEmitter(const std::string& extra, float life = 10) {
  // `extra` is pasted between two commas, so it must hold at least one member; an empty string
  // would leave two commas in a row and break the JSON.
  std::ostringstream s;
  // The defaults stand before `extra` because many tests name spawnCountMin, spawnCountMax or core
  // again there. Their expectations rest on the later of two equal keys winning: a default count
  // of 1 followed by 5 spawns 5 particles.
  s << R"("core": {"type": "circle"}, "spawnCountMin": 1, "spawnCountMax": 1, )" << extra
    << R"(, "particleSettings": {"componentID": "dot", "durationMin": )" << life << R"(, "durationMax": )" << life
    << "}";
  return s.str();
}

// Stands in for the real renderer and records what the effect hands over, so tests can check the
// calls without drawing anything.
class CountingRenderer : public P::IParticleRenderer {
 public:
  std::vector<std::size_t> updates;
  P::ParticleColor tint;
  // Starts at a value that no test sets, so a SetColor call that never arrived would show.
  float saturation = -1;
  // One entry per call: the vector's length tells how often the effect handed over a list, and
  // each entry how many particles were in it.
  void UpdateParticles(std::span<const P::Particle> particles) override { updates.push_back(particles.size()); }
  void SetVisible(bool) override {}
  void SetColor(const P::ParticleColor& t, float s) override {
    tint = t;
    saturation = s;
  }
  void Dispose() override {}
};

// The effect gets a reference to `random` and a pointer to `renderer`, so both must be declared
// before it: members are built in this order and destroyed in reverse. The fixed seed makes the
// draws repeat from run to run.
struct Effect {
  Player::Scene2DNodes::RandomSource random{11};
  CountingRenderer renderer;
  P::ParticleEffect effect;
  // The emitter with this id is started by the constructor, so nodes are already running before
  // the first Update.
  Effect(std::shared_ptr<const P::BundleData> bundle, std::int32_t id = 1)
      : effect(id, std::move(bundle), TestAtlas(), random, &renderer) {}
  std::size_t Live() const { return effect.LiveParticles().size(); }
  std::size_t Nodes() const { return effect.RunningNodes().size(); }
  // Counts the running emitters made from one record. The cast gives null for a sequence, which
  // then adds 0, so sequences can stand in the list without being counted.
  int Emitters(std::int32_t id) const {
    int n = 0;
    for (const auto& node : effect.RunningNodes()) {
      auto* emitter = dynamic_cast<const P::ParticleEmitter*>(node.get());
      n += emitter && emitter->Record().id == id;
    }
    return n;
  }
};

TEST(Particles_Effect, AZeroDurationEmitterBurstsOnceOnItsFirstUpdateAndLeaves) {
  Effect e(OneEmitter(DotEmitter(R"("spawnCountMin": 5, "spawnCountMax": 5, "duration": 0)")));
  ASSERT_EQ(e.Nodes(), 1u);
  EXPECT_EQ(e.Live(), 0u);
  // The burst and the emitter's departure both happen within this one update.
  e.effect.Update(0.1f);
  EXPECT_EQ(e.Live(), 5u);
  EXPECT_EQ(e.Nodes(), 0u);
  e.effect.Update(0.1f);
  EXPECT_EQ(e.Live(), 5u);
  // The list is handed over on every visible update, also on the second one, where nothing was
  // born.
  EXPECT_EQ(e.renderer.updates, (std::vector<std::size_t>{5, 5}));
}

TEST(Particles_Effect, AShortEmitterBurstsOnceEvenWhenUpdatesTakeNoTime) {
  Effect e(OneEmitter(DotEmitter(R"("spawnCountMin": 2, "spawnCountMax": 2, "duration": 0.0005)")));
  // No time passes in these five updates, so the emitter must remember that it has burst already;
  // going by its clock alone it would burst five times.
  for (int i = 0; i < 5; ++i) e.effect.Update(0);
  e.effect.Update(0.0001f);  // still within its duration: no regular bursts either
  EXPECT_EQ(e.Live(), 2u);
  EXPECT_EQ(e.Nodes(), 1u);
  // The clock now stands at 0.0011 s, past the duration of 0.0005 s, so the emitter leaves, and it
  // does so without a second burst.
  e.effect.Update(0.001f);
  EXPECT_EQ(e.Live(), 2u);
  EXPECT_EQ(e.Nodes(), 0u);
}

TEST(Particles_Effect, ALongFirstUpdateCatchesUpEveryBurstWithItsOwnAge) {
  // The life of 10 s keeps every particle alive, so the live count equals the number of bursts.
  Effect e(OneEmitter(DotEmitter(R"("spawnFrequencyMin": 0.1, "spawnFrequencyMax": 0.1, "infinite": true)")));
  e.effect.Update(0.35f);
  ASSERT_EQ(e.Live(), 4u);
  // Bursts fall at 0, 0.1, 0.2 and 0.3 s, and each particle is aged by what is left of the 0.35 s:
  // the third is 0.35 - 0.2 = 0.15 s old.
  const float ages[] = {0.35f, 0.25f, 0.15f, 0.05f};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(e.effect.LiveParticles()[i].age, ages[i], 1e-5f) << i;
  // From then on every particle ages by the update.
  e.effect.Update(0.01f);
  EXPECT_NEAR(e.effect.LiveParticles()[0].age, 0.36f, 1e-5f);
  // The clock is at 0.36 s and the next burst is due at 0.4 s, so the count stays at four.
  EXPECT_EQ(e.Live(), 4u);
}

TEST(Particles_Effect, BurstSizesDrawTheMaximumExclusive) {
  // Equal bounds leave an empty range and give the minimum, 3. Bounds of 3 and 4 give 3 as well,
  // since 4 itself is never drawn.
  for (const char* counts : {R"("spawnCountMin": 3, "spawnCountMax": 3)", R"("spawnCountMin": 3, "spawnCountMax": 4)"}) {
    Effect e(OneEmitter(DotEmitter(std::string(counts) + R"(, "duration": 0)")));
    e.effect.Update(0.1f);
    EXPECT_EQ(e.Live(), 3u) << counts;
  }
}

TEST(Particles_Effect, ParticlesBornDeadLeaveInTheSameUpdateAfterTheirStartSpawns) {
  Effect e(BundleFrom(R"({"emitters": [
    {"id": 1, "core": {"type": "box"}, "spawnCountMin": 1, "spawnCountMax": 1, "duration": 1,
     "spawnFrequencyMin": 0.5, "spawnFrequencyMax": 0.5,
     "particleSettings": {"componentID": "dot", "durationMin": 0.1, "durationMax": 0.1, "useSpawns": true,
                          "spawn": {"onStart": [{"id": 2}]}}},
    {"id": 2, "infinite": true}]})"));
  // Only the burst at time 0 takes part; the one due at 0.5 s is still to come, or a particle of
  // age 0 would be alive. Emitter 2 has no particle settings and adds no particles of its own.
  e.effect.Update(0.5f);  // born 0.5 s ago with a life of 0.1 s
  EXPECT_EQ(e.Live(), 0u);
  ASSERT_EQ(e.Nodes(), 2u);  // the started emitter 2 stands after its spawner
  EXPECT_EQ(dynamic_cast<const P::ParticleEmitter&>(*e.effect.RunningNodes()[1]).Record().id, 2);
}

TEST(Particles_Effect, AHiddenEffectNeitherAgesNorDraws) {
  Effect e(OneEmitter(DotEmitter(R"("spawnFrequencyMin": 9, "spawnFrequencyMax": 9, "infinite": true)")));
  e.effect.Update(0.1f);
  e.effect.SetVisible(false);
  e.effect.Update(5);
  // The 5 s spent hidden are dropped and not saved up: the particle keeps its age of 0.1 s and the
  // renderer has seen only the list from before.
  ASSERT_EQ(e.Live(), 1u);
  EXPECT_FLOAT_EQ(e.effect.LiveParticles()[0].age, 0.1f);
  EXPECT_EQ(e.renderer.updates.size(), 1u);
  e.effect.SetVisible(true);
  e.effect.Update(0.1f);
  ASSERT_EQ(e.Live(), 1u);  // the emitter did not advance either: no burst at 9 s
  EXPECT_FLOAT_EQ(e.effect.LiveParticles()[0].age, 0.2f);
}

TEST(Particles_Effect, SequenceEntriesFireAtTheirOwnDelaysOnePerUpdate) {
  // The first entry has equal rotation bounds, so its random turn is exactly 1. The third has an
  // id that is no number and the fourth a type that starts nothing.
  Effect e(BundleFrom(R"({
    "emitters": [{"id": 1, "childs": [{"type": 1, "id": 3}], "infinite": true},
                 {"id": 2, "infinite": true, "rotation": 0.5}],
    "sequences": [{"id": 3, "delay": 0.5, "effects": [
      {"componentId": "2", "componentType": 2, "delay": 0, "rotationMin": 1, "rotationMax": 1},
      {"componentId": " 2 ", "componentType": 2, "delay": 0},
      {"componentId": "x", "componentType": 2, "delay": 0.7},
      {"componentId": "2", "componentType": 3, "delay": 0.8},
      {"componentId": "2", "componentType": 2, "delay": 1}]}]})"));
  // Running: the sequence (started by emitter 1's Begin, so before it), then emitter 1.
  ASSERT_EQ(e.Nodes(), 2u);
  std::vector<int> started;
  // Steps of 0.25 s add up exactly in binary, so rounding cannot move an entry to another update.
  // The last entry is due at 0.5 + 1 = 1.5 s, but the fourth takes that update and pushes it to
  // 1.75 s.
  for (int i = 0; i < 8; ++i) {
    e.effect.Update(0.25f);
    started.push_back(e.Emitters(2));
  }
  // t = 0.25 nothing; 0.5 the first; 0.75 the second (" 2 " reads as 2); 1.25 and 1.5 the
  // entries that start nothing take their turns; 1.75 the last, and the sequence leaves.
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 2, 2, 2, 3, 3}));
  const auto& nodes = e.effect.RunningNodes();
  ASSERT_EQ(nodes.size(), 4u);
  // The first one took the sequence's direction (0) plus its entry's 1, not its own 0.5.
  EXPECT_FLOAT_EQ(nodes[1]->rotation, 1.0f);
  // The record's own rotation is kept apart as the base rotation, untouched by the direction the
  // sequence gave.
  EXPECT_FLOAT_EQ(nodes[1]->baseRotation, 0.5f);
}

TEST(Particles_Effect, SequenceDelaysAreEachTheSequenceDelayPlusTheEntrys) {
  Effect e(BundleFrom(R"({
    "emitters": [{"id": 1, "childs": [{"type": 1, "id": 3}], "infinite": true}, {"id": 2, "infinite": true}],
    "sequences": [{"id": 3, "delay": 0.5, "effects": [
      {"componentId": "2", "componentType": 2}, {"componentId": "2", "componentType": 2},
      {"componentId": "2", "componentType": 2, "delay": 1}]}]})"));
  std::vector<int> started;
  // The steps stop 0.01 s before and after the due times 0.5 and 1.5, so float rounding does not
  // decide the result. If delays added up from entry to entry, the second would be due at 1.0 s
  // and not already at 0.52 s.
  for (float t : {0.49f, 0.02f, 0.01f, 0.5f, 0.47f, 0.02f}) {
    e.effect.Update(t);
    started.push_back(e.Emitters(2));
  }
  // 0.49: nothing; 0.51: the first; 0.52: the second; 1.02 and 1.49: waiting; 1.51: the third.
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 2, 2, 3}));
  EXPECT_EQ(e.Nodes(), 4u);  // the finished sequence has left
}

TEST(Particles_Effect, UniformRingsSpreadOverTheArcOrTheWholeCircle) {
  // An arc puts particles on both of its ends: 3 over half a turn are pi / (3 - 1) apart, from
  // -pi/2 to pi/2. A whole circle divides by the count, 2 pi / 4, because its two ends are the
  // same point and would hold two particles. Its offsets start at 2 pi.
  struct Case {
    float angle;
    int count;
    std::vector<float> offsets;
  } cases[] = {
      {3.1415927f, 3, {-1.5707964f, 0, 1.5707964f}},
      {6.2831855f, 4, {6.2831855f, 6.2831855f + 1.5707964f, 6.2831855f + 3.1415927f, 6.2831855f + 4.712389f}},
  };
  for (const auto& c : cases) {
    std::ostringstream json;
    // The stream writes six digits, so 6.2831855 arrives as 6.28319. It must still count as a
    // whole circle, and the offsets can only be compared to within 1e-5.
    json << R"("core": {"type": "ring", "params": {"radius": 10, "radial": true, "uniform": true, "angle": )" << c.angle
         << R"(}}, "duration": 0, "spawnCountMin": )" << c.count << R"(, "spawnCountMax": )" << c.count
         << R"(, "particleSettings": {"componentID": "dot", "durationMin": 5, "durationMax": 5})";
    Effect e(OneEmitter(json.str()));
    e.effect.Update(0.01f);
    ASSERT_EQ(e.Live(), static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
      const auto& p = e.effect.LiveParticles()[static_cast<std::size_t>(i)];
      // With "radial" the particle turns to face outwards, so its rotation is the same angle that
      // places it on the ring of radius 10.
      EXPECT_NEAR(p.rotation, c.offsets[static_cast<std::size_t>(i)], 1e-5f) << "angle " << c.angle << " #" << i;
      EXPECT_NEAR(p.position.x, 10 * std::cos(c.offsets[static_cast<std::size_t>(i)]), 1e-4f);
      EXPECT_NEAR(p.position.y, 10 * std::sin(c.offsets[static_cast<std::size_t>(i)]), 1e-4f);
    }
  }
}

TEST(Particles_Effect, BoxAndCirclePlaceWithinTheirShapeTurnedByTheEmitter) {
  // The positions are random, so 200 particles are checked against the bounds rather than against
  // exact places. The core given here takes the place of the circle in DotEmitter.
  Effect box(OneEmitter(DotEmitter(R"("core": {"type": "box", "params": {"width": 20, "height": 4}},
                                      "rotation": 1.5707964, "spawnCountMin": 200, "spawnCountMax": 200, "duration": 0)")));
  box.effect.Update(0.01f);
  for (const auto& p : box.effect.LiveParticles()) {
    // Turned a quarter: the 20-wide box stands upright.
    EXPECT_LE(std::fabs(p.position.x), 2.0001f);
    // Half the width of 20 now limits y, and half the height of 4 limits x; the small excess
    // allows for float rounding in the turn.
    EXPECT_LE(std::fabs(p.position.y), 10.0001f);
    EXPECT_FLOAT_EQ(p.rotation, 1.5707964f);
  }
  Effect circle(OneEmitter(DotEmitter(R"("core": {"type": "circle", "params": {"radius": 5, "radial": true, "angle": 1}},
                                         "spawnCountMin": 200, "spawnCountMax": 200, "duration": 0)")));
  circle.effect.Update(0.01f);
  for (const auto& p : circle.effect.LiveParticles()) {
    EXPECT_LE(std::hypot(p.position.x, p.position.y), 5.0001f);
    EXPECT_LE(std::fabs(p.rotation), 0.5f);  // radial within half the spread each side
  }
}

TEST(Particles_Effect, UnknownShapesIdsAndSpawnTypesStartNothing) {
  // Shape names are compared with their case, unlike JSON keys: "Box" is no known shape, and the
  // emitter spawns nothing.
  Effect shapeless(OneEmitter(R"("core": {"type": "Box"}, "spawnCountMin": 9, "spawnCountMax": 9, "duration": 0,
                                 "particleSettings": {"componentID": "dot", "durationMin": 1, "durationMax": 1})"));
  shapeless.effect.Update(0.1f);
  EXPECT_EQ(shapeless.Live(), 0u);

  // The shape is valid here, but the atlas has no frame for this component, so the burst of 9
  // yields no particles.
  Effect spriteless(OneEmitter(R"("core": {"type": "box"}, "spawnCountMin": 9, "spawnCountMax": 9, "duration": 0,
                                  "particleSettings": {"componentID": "nope", "durationMin": 1, "durationMax": 1})"));
  spriteless.effect.Update(0.1f);
  EXPECT_EQ(spriteless.Live(), 0u);

  // No record has id 99, so the constructor starts no node, and updating the empty effect must
  // still work.
  Effect missing(OneEmitter(DotEmitter(R"("duration": 0)")), 99);
  EXPECT_EQ(missing.Nodes(), 0u);
  missing.effect.Update(0.1f);
  EXPECT_EQ(missing.Live(), 0u);

  Effect e(OneEmitter(DotEmitter(R"("infinite": true)")));
  // The first two values are type and id: type 1 looks among the sequences, type 0 among the
  // emitters, and type 2 is neither.
  EXPECT_EQ(e.effect.Spawn(P::Spawn{1, 1, 1, std::nullopt, false}), nullptr);  // no sequences at all
  EXPECT_EQ(e.effect.Spawn(P::Spawn{2, 1, 1, std::nullopt, false}), nullptr);
  EXPECT_EQ(e.effect.Spawn(P::Spawn{0, 42, 1, std::nullopt, false}), nullptr);
  EXPECT_NE(e.effect.Spawn(P::Spawn{0, 1, 1, std::nullopt, false}), nullptr);
  // One is the emitter from the constructor, the other the single successful Spawn; the refused
  // ones left nothing behind.
  EXPECT_EQ(e.Nodes(), 2u);
}

TEST(Particles_Effect, CarriedChildsFollowTheEmitterWithTheirBaseRotation) {
  Effect e(BundleFrom(R"({"emitters": [
    {"id": 1, "infinite": true, "autoRotation": 0.01, "childs": [{"id": 2, "adoptRotation": true}, {"id": 3}]},
    {"id": 2, "infinite": true, "rotation": 0.25}, {"id": 3, "infinite": true, "rotation": 0.5}]})"));
  auto nodes = e.effect.RunningNodes();
  ASSERT_EQ(nodes.size(), 3u);
  // Childs are started before their parent enters the list, so index 0 is emitter 2, index 1 is
  // emitter 3 and index 2 is emitter 1, the one moved here.
  nodes[2]->position = {7, 8};
  e.effect.Update(0.5f);  // 30 steps of 0.01
  EXPECT_EQ(nodes[0]->position, (P::Vec2{7, 8}));
  EXPECT_EQ(nodes[1]->position, (P::Vec2{7, 8}));
  // Emitter 2 adopts the parent's turn of 30 * 0.01 = 0.3 on top of its own 0.25. Emitter 3
  // follows the position only and stays at 0.5.
  EXPECT_NEAR(nodes[0]->rotation, 0.25f + 0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(nodes[1]->rotation, 0.5f);
}

TEST(Particles_Effect, ZeroSpawnIntervalsAreClampedToAMillisecond) {
  // An interval of zero or less would make an endless number of bursts due. Raised to 0.001 s, it
  // gives 0.1 / 0.001 = 100 bursts, one more or less by rounding.
  Effect e(OneEmitter(DotEmitter(R"("spawnFrequencyMin": 0, "spawnFrequencyMax": -1, "infinite": true)")));
  e.effect.Update(0.1f);
  EXPECT_NEAR(static_cast<double>(e.Live()), 100.0, 1.0);
}

TEST(Particles_Effect, BurstsBehindByMoreThanTheLimitAreDroppedWithALogLine) {
  base::LogCapture log;
  // Particles live 100 s here, so none die during the test and the live count is the number of
  // bursts.
  Effect e(OneEmitter(DotEmitter(R"("spawnFrequencyMin": 0.001, "spawnFrequencyMax": 0.001, "infinite": true)", 100)));
  // 5 s at one burst per millisecond makes 5000 due, far more than one update may run.
  e.effect.Update(5);
  EXPECT_EQ(e.Live(), static_cast<std::size_t>(P::ParticleLimits::kMaxBurstsPerUpdate));
  EXPECT_EQ(log.Count(base::LogLevel::Warning, "bursts behind"), 1);
  e.effect.Update(0.01f);  // the backlog is gone: about ten more
  EXPECT_NEAR(static_cast<double>(e.Live()), 1010.0, 1.0);
  e.effect.Update(5);
  EXPECT_EQ(log.Count("bursts behind"), 1);  // once per effect
}

TEST(Particles_Effect, LiveParticlesStopAtTheLimitWithALogLine) {
  base::LogCapture log;
  Effect e(OneEmitter(DotEmitter(R"("spawnCountMin": 150000, "spawnCountMax": 150000, "spawnFrequencyMin": 0.1,
                                    "spawnFrequencyMax": 0.1, "infinite": true)")));
  // Only the burst at time 0 is due, and it fits whole. The next update reaches 0.11 s, and its
  // burst would make 300000, so it is cut to what still fits.
  e.effect.Update(0.01f);
  EXPECT_EQ(e.Live(), 150000u);
  e.effect.Update(0.1f);
  EXPECT_EQ(e.Live(), static_cast<std::size_t>(P::ParticleLimits::kMaxParticles));
  EXPECT_EQ(log.Count(base::LogLevel::Warning, "live particles"), 1);
}

TEST(Particles_Effect, RunningNodesStopAtTheLimitWithALogLine) {
  std::string childs;
  for (int i = 0; i < 1500; ++i) childs += std::string(i ? "," : "") + R"({"id": 2})";
  // The capture must exist before the effect is built, because the childs start in the constructor
  // and the warning is logged there.
  base::LogCapture log;
  Effect e(BundleFrom(R"({"emitters": [{"id": 1, "infinite": true, "childs": [)" + childs + R"(]},
                                       {"id": 2, "infinite": true}]})"));
  EXPECT_EQ(e.Nodes(), static_cast<std::size_t>(P::ParticleLimits::kMaxNodes));
  EXPECT_EQ(log.Count(base::LogLevel::Warning, "running emitters and sequences"), 1);
}

std::string ReadFixture(const std::string& name) {
  // CORVANTA_SOURCE_DIR must come from the build. A file that cannot be opened gives an empty
  // string and no error here.
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/particles/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Particles_Effect, AnEmitterThatSpawnsItselfEndsAtTheDepthLimit) {
  // Emitter 1 starts itself from its childs, from each particle's start and end, and through
  // a sequence: without a limit it recurses without end and grows without end.
  base::LogCapture log;
  Effect e(BundleFrom(ReadFixture("self-spawning.json")));
  int updates = 0;
  std::size_t mostNodes = 0, mostParticles = 0;
  // The bound on updates, nearly 167 s of play at 60 a second, makes a runaway effect fail the
  // test instead of hanging it.
  while ((e.Nodes() > 0 || e.Live() > 0) && updates < 10000) {
    e.effect.Update(1.0f / 60.0f);
    mostNodes = std::max(mostNodes, e.Nodes());
    mostParticles = std::max(mostParticles, e.Live());
    ++updates;
  }
  EXPECT_EQ(e.Nodes(), 0u);
  EXPECT_EQ(e.Live(), 0u);
  EXPECT_LT(updates, 10000);
  EXPECT_LE(mostNodes, static_cast<std::size_t>(P::ParticleLimits::kMaxNodes));
  // Shows that particles really were born; an effect that started nothing would pass the other
  // checks on nodes and particles.
  EXPECT_GT(mostParticles, 0u);
  EXPECT_EQ(log.Count("generations deep"), 1);
}

TEST(Particles_Effect, SetColorGoesToTheRenderer) {
  Effect e(OneEmitter(DotEmitter(R"("infinite": true)")));
  e.effect.SetColor({0.5f, 0.25f, 1, 1}, 0.3f);
  EXPECT_EQ(e.renderer.tint, (P::ParticleColor{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(e.renderer.saturation, 0.3f);
}

TEST(Particles_Effect, TheDeadLeaveAndTheLivingKeepTheirOrder) {
  // Scattered life times leave gaps anywhere in the list; emitting for a while and then
  // stopping also runs the list through its move back to the front.
  Effect e(OneEmitter(R"("duration": 3, "spawnFrequencyMin": 0.01, "spawnFrequencyMax": 0.04, "spawnCountMin": 5,
    "spawnCountMax": 40, "core": {"type": "box", "params": {"width": 1000, "height": 1000}},
    "particleSettings": {"componentID": "dot", "durationMin": 0.05, "durationMax": 1.5})"));
  std::size_t most = 0;
  for (int frame = 0; frame < 300; ++frame) {
    // Worked out before the update: the start positions of the particles that must survive it, in
    // list order. Spread over a 1000 x 1000 box, a start position serves as a particle's identity.
    std::vector<P::Vec2> expected;
    for (const auto& p : e.effect.LiveParticles()) {
      // A particle exactly at its duration still lives. One aged 0.5 s with a duration of 0.51 s
      // is left out, as the frame takes it to about 0.517 s.
      if (p.age + 1.0f / 60.0f <= p.duration) expected.push_back(p.startPosition);
    }
    e.effect.Update(1.0f / 60.0f);
    const auto live = e.effect.LiveParticles();
    // Newborn particles may follow the survivors, so the list can be longer than expected, but its
    // front must match entry for entry.
    ASSERT_GE(live.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(live[i].startPosition, expected[i]) << frame << " #" << i;
    for (const auto& p : live) ASSERT_FALSE(p.dead);
    most = std::max(most, live.size());
  }
  EXPECT_GT(most, 300u);
  // 300 frames are 5 s, and the last particles are gone by 3 + 1.5 = 4.5 s.
  EXPECT_EQ(e.Live(), 0u);
}

}  // namespace
}  // namespace Corvanta::Tests
