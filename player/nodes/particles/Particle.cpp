/*
 * Runs one particle's life: Init draws its random values, Update moves and restyles it, and Die
 * ends it. All three read the shared setup, which must be set first, as must the position and
 * rotation that Init starts from. Nodes started along the way come from the spawner, which also
 * holds the carried ones in a slot the particle refers to by number.
 */
#include "player/nodes/particles/Particle.h"

#include <math.h>

#include "player/nodes/particles/ParticleNode.h"

namespace Corvanta::Player::Particles {
namespace {

// Clamped to [0, 1]; NaN gives 0.
float Clamp01(float v) {
  // NaN fails the comparison and so becomes 0.
  const float c = v > 0 ? v : 0;
  return c < 1 ? c : 1;
}

// One step is 1/60 s as the data counts it.
constexpr float kStep = 0.0166666f;

}  // namespace

// Started nodes are placed once and not followed afterwards. They are requested one level deeper
// than this particle, and a request that yields no node is skipped.
void Particle::SpawnAll(const std::vector<Spawn>& records, ParticleSpawner& spawner) {
  for (const Spawn& record : records) {
    auto node = spawner.Spawn(record, depth + 1);
    if (!node) continue;
    node->position = position;
    if (record.adoptRotation) node->rotation += rotation;
  }
}

void Particle::Init(ParticleSpawner& spawner) {
  const Settings& s = *setup->settings;
  Scene2DNodes::RandomSource& rnd = spawner.Random();

  duration = rnd.Range(s.durationMin, s.durationMax);
  startPosition = position;

  if (setup->useGravity) {
    bounce = rnd.Range(s.bounceFacMin, s.bounceFacMax);
    // Friction 0.2 keeps 0.8 of the horizontal speed at each bounce.
    keep = 1 - rnd.Range(s.frictionMin, s.frictionMax);
    if (s.useMotion) {
      const float speed = rnd.Range(s.moveSpeedMin, s.moveSpeedMax);
      // With gravity, motion is a velocity per 1/60 s step; without it, motion is the whole offset
      // travelled over the life.
      motion = {cosf(rotation) * speed, sinf(rotation) * speed};
    }
  } else if (s.useMotion) {
    // The data's distances are travelled at 0.8 x 0.8 of their length.
    const float d = rnd.Range(s.distanceMin, s.distanceMax) * 0.8f;
    // A distance of 100 becomes an offset of 64.
    motion = {d * cosf(rotation) * 0.8f, d * sinf(rotation) * 0.8f};
  }

  colour = s.useTint ? setup->tintStart : ParticleColor{1, 1, 1, 1};

  if (s.useAlpha) {
    alphaStart = rnd.Range(s.alphaStartMin, s.alphaStartMax);
    // Stored as a change, not an end value, because the eases take a start and a change: 0.2 to 1
    // is kept as 0.2 and 0.8.
    alphaDelta = rnd.Range(s.alphaEndMin, s.alphaEndMax) - alphaStart;
  }

  // After the motion above, which keeps the direction the shape gave.
  if (s.useRotation) {
    if (s.randomStartRotation && !s.align) rotation = rnd.Range(-kPi, kPi);
    spin = rnd.Range(s.rotationSpeedMin, s.rotationSpeedMax);
    if (s.randomRotationDirection && rnd.Range(-1.0f, 1.0f) > 0) spin = -spin;
  }

  if (s.useScale) {
    if (s.uniformScale) {
      const float start = rnd.Range(s.scaleStartMin, s.scaleStartMax);
      const float end = rnd.Range(s.scaleEndMin, s.scaleEndMax);
      scaleStart = {start, start};
      scaleDelta = {end - start, end - start};
    } else {
      const float sx = rnd.Range(s.scaleXStartMin, s.scaleXStartMax);
      const float sy = rnd.Range(s.scaleYStartMin, s.scaleYStartMax);
      scaleStart = {sx, sy};
      const float ex = rnd.Range(s.scaleXEndMin, s.scaleXEndMax);
      const float ey = rnd.Range(s.scaleYEndMin, s.scaleYEndMax);
      scaleDelta = {ex - sx, ey - sy};
    }
    if (s.scaleIn) {
      scale = {0, 0};
    } else {
      scale = scaleStart;
    }
  } else {
    scale = {1, 1};
  }

  if (s.useSpawns) {
    // Runs once rotation is settled, so nodes that adopt it also get a random start rotation.
    SpawnAll(s.spawn.onStart, spawner);
    halfwayPending = !s.spawn.onHalfway.empty();
  }

  if (s.useChilds) {
    for (const Spawn& record : s.childs) {
      auto node = spawner.Spawn(record, depth + 1);
      if (!node) continue;
      node->position = position;
      if (record.adoptRotation) node->rotation += rotation;
      // Reached only when a node was really made, so a particle without carried nodes never asks
      // for a slot.
      spawner.Carried(carriedSlot).push_back(std::move(node));
    }
  }
}

void Particle::Update(float dt, ParticleSpawner& spawner) {
  if (dead) return;
  const Settings& s = *setup->settings;

  age += dt;
  // Tested before any easing, so an ease never gets a time beyond its duration, and a zero life
  // ends on the first positive dt instead of dividing by zero.
  if (age > duration) {
    Die(spawner);
    return;
  }
  const float steps = dt / kStep;

  if (setup->useGravity) {
    // Moves with the speed from before this update's gravity; the new speed counts from the next
    // update.
    position.x += steps * motion.x;
    position.y += steps * motion.y;
    motion.y += steps * setup->gravity;
    if (s.align) rotation = atan2f(motion.y, motion.x);
    if (setup->floorY > 0 && position.y > setup->floorY) {
      // y grows towards the floor. Putting the particle back on it keeps the next test from
      // starting below it.
      position.y = setup->floorY;
      motion.x *= keep;
      // A speed of 8 with bounce 0.5 turns into -4.
      motion.y = -(motion.y * bounce);
      if (s.useSpawns) SpawnAll(s.spawn.onBounce, spawner);
      if (s.stopOnBounce) {
        Die(spawner);
        return;
      }
    }
  } else if (s.useMotion) {
    const float f = setup->distanceEase(age, 0, 1, duration);
    // Worked out from the start position each time, so rounding errors do not add up and the path
    // does not depend on the update rate.
    position = {startPosition.x + f * motion.x, startPosition.y + f * motion.y};
  }

  if (s.useTint) {
    const float f = Clamp01(setup->tintEase(age, 0, 1, duration));
    const ParticleColor& a = setup->tintStart;
    const ParticleColor& b = setup->tintEnd;
    // Overwrites alpha too, so the alpha step below has to come after this one. The clamp keeps an
    // overshooting ease between the two tints.
    colour = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
  }

  if (s.useAlpha) {
    if (s.fadeIn) {
      // The alpha ease begins when the fade-in ends: at age 0.8 with a fade-in of 0.5 it gets time
      // 0.3 and the rest of the life as its duration.
      const float fadeIn = FadeInDuration();
      colour.a = age < fadeIn ? setup->fadeInEase(age, 0, alphaStart, fadeIn)
                              : setup->alphaEase(age - fadeIn, alphaStart, alphaDelta, AlphaRestDuration());
    } else {
      colour.a = setup->alphaEase(age, alphaStart, alphaDelta, duration);
    }
  }

  // With gravity and align, rotation was just set from the velocity, so spin adds one update's
  // turn and does not build up.
  if (s.useRotation) rotation += steps * spin;

  if (s.useScale) {
    // A uniform scale has one ease and equal values on both axes: one call gives both.
    const float scaleIn = s.scaleIn ? ScaleInDuration() : 0;
    if (s.scaleIn && age < scaleIn) {
      const float x = setup->scaleInEase(age, 0, scaleStart.x, scaleIn);
      scale = {x, s.uniformScale ? x : setup->scaleInEase(age, 0, scaleStart.y, scaleIn)};
    } else {
      // Without a scale-in this is the plain age, measured against the full duration.
      const float t = age - scaleIn;
      const float d = s.scaleIn ? ScaleRestDuration() : duration;
      const float x = setup->scaleEaseX(t, scaleStart.x, scaleDelta.x, d);
      scale = {x, s.uniformScale ? x : setup->scaleEaseY(t, scaleStart.y, scaleDelta.y, d)};
    }
  }

  // Half a second, whatever the life time.
  if (halfwayPending && age > 0.5f) {
    // Cleared first, so the nodes start once. A particle that dies before half a second never
    // starts them.
    halfwayPending = false;
    if (s.useSpawns) SpawnAll(s.spawn.onHalfway, spawner);
  }

  if (s.useChilds && carriedSlot >= 0) {
    // Comes after the motion, so carried nodes get this update's position. Here the rotation is
    // replaced, where Init added it to the node's own.
    for (auto& node : spawner.Carried(carriedSlot)) {
      node->position = position;
      if (node->adoptRotation) node->rotation = rotation;
    }
  }
}

void Particle::Die(ParticleSpawner& spawner) {
  const Settings& s = *setup->settings;
  if (s.useSpawns) SpawnAll(s.spawn.onComplete, spawner);
  dead = true;
  if (carriedSlot >= 0) {
    // Marked finished before the slot is released, since the list is reached through that slot.
    for (auto& node : spawner.Carried(carriedSlot)) node->finished = true;
    spawner.ReleaseCarried(carriedSlot);
  }
}

}  // namespace Corvanta::Player::Particles
