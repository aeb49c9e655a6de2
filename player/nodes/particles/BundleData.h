#pragma once
// The particle bundle document as the player reads it: emitters with their particle settings,
// and sequences that start emitters over time. Plain records; every member starts at zero,
// false or null, which is also what an absent key leaves (see ParticleJson.h). Arrays that are
// absent or null read as empty: nothing in the player tells them apart.
//
// Units: times in seconds, angles in radians, sizes in atlas texels, per-step quantities per
// 1/60 s. Members marked "unused" belong to the format; the player never reads them.
#include <cstdint>
#include <vector>

#include "base/Nullable.h"

namespace Corvanta::Player::Particles {

// A request to start an emitter (type 0) or a sequence (type 1) by id.
struct Spawn {
  std::int32_t type = 0;
  std::int32_t id = 0;
  float scale = 0;  // not applied
  base::NullableString containerId;  // unused
  bool adoptRotation = false;
  bool operator==(const Spawn&) const = default;
};

// Nodes started at particle events.
struct Spawns {
  std::vector<Spawn> onStart;
  std::vector<Spawn> onHalfway;
  std::vector<Spawn> onBounce;
  std::vector<Spawn> onComplete;
  bool operator==(const Spawns&) const = default;
};

struct ComponentParams {
  float animationSpeedMin = 0;
  float animationSpeedMax = 0;
  float anchorX = 0;
  float anchorY = 0;
  bool loop = false;
  bool operator==(const ComponentParams&) const = default;
};

// How each particle of an emitter looks and moves.
struct Settings {
  std::int32_t componentType = 0;  // 0: one atlas frame; 1: the "mc_<id>_*" frames animated
  base::NullableString componentID;
  ComponentParams componentParams;
  float durationMin = 0, durationMax = 0;
  float distanceMin = 0, distanceMax = 0;
  base::NullableString distanceEase;
  float moveSpeedMin = 0, moveSpeedMax = 0;
  float bounceFacMin = 0, bounceFacMax = 0;
  float frictionMin = 0, frictionMax = 0;
  bool useMotion = false;
  bool useRotation = false;
  bool useAlpha = false;
  bool useScale = false;
  bool useTint = false;
  bool useChilds = false;
  bool useSpawns = false;
  bool stopOnBounce = false;
  bool align = false;
  std::int32_t blendMode = 0;
  bool addOnTop = false;  // unused
  float rotationSpeedMin = 0, rotationSpeedMax = 0;
  bool randomRotationDirection = false;
  bool randomStartRotation = false;
  bool fadeIn = false;
  float fadeInDurationFac = 0;
  base::NullableString fadeInEase;
  float alphaStartMin = 0, alphaStartMax = 0, alphaEndMin = 0, alphaEndMax = 0;
  base::NullableString alphaEase;
  std::uint32_t tintStart = 0, tintEnd = 0;  // 0xRRGGBB; the top byte is ignored
  base::NullableString tintEase;
  bool scaleIn = false;
  float scaleInDurationFac = 0;
  base::NullableString scaleInEase;
  bool uniformScale = false;
  float scaleXStartMin = 0, scaleXStartMax = 0, scaleXEndMin = 0, scaleXEndMax = 0;
  base::NullableString scaleXEase;
  float scaleYStartMin = 0, scaleYStartMax = 0, scaleYEndMin = 0, scaleYEndMax = 0;
  base::NullableString scaleYEase;
  float scaleStartMin = 0, scaleStartMax = 0, scaleEndMin = 0, scaleEndMax = 0;
  base::NullableString scaleEase;
  std::vector<Spawn> childs;
  Spawns spawn;
  bool operator==(const Settings&) const = default;
};

struct Params {
  float radius = 0;
  bool radial = false;
  float angle = 0;
  bool uniform = false;
  float width = 0;
  float height = 0;
  bool operator==(const Params&) const = default;
};

// Emitter shape: "box", "circle" or "ring"; anything else emits nothing.
struct Core {
  base::NullableString type;
  Params params;
  bool operator==(const Core&) const = default;
};

// Members shared by emitters and sequences.
struct BaseEffect {
  std::int32_t id = 0;
  base::NullableString name;
  std::int32_t type = 0;  // unused
  base::NullableString containerId;  // unused
  bool operator==(const BaseEffect&) const = default;
};

struct Emitter : BaseEffect {
  Core core;
  float spawnFrequencyMin = 0, spawnFrequencyMax = 0;
  std::int32_t maxParticles = 0;  // unused
  std::int32_t spawnCountMin = 0, spawnCountMax = 0;
  float duration = 0;
  bool infinite = false;
  bool useGravity = false;
  float gravity = 0;
  bool useFloor = false;
  float floorY = 0;
  float rotation = 0;
  float autoRotation = 0;
  Settings particleSettings;
  std::vector<Spawn> childs;
  bool operator==(const Emitter&) const = default;
};

// One entry of a sequence.
struct EffectSettings {
  base::NullableString componentId;  // an emitter id written as a decimal number
  std::int32_t componentType = 0;    // 2 starts that emitter; others only take their turn
  float delay = 0;
  ComponentParams componentParams;  // unused
  float scaleMin = 0, scaleMax = 0;
  float alphaMin = 0, alphaMax = 0;  // unused
  float rotationMin = 0, rotationMax = 0;
  std::int32_t blendMode = 0;  // unused
  std::int32_t tint = 0;       // unused
  float duration = 0;          // unused
  base::NullableString containerId;   // unused
  base::NullableString triggerValue;  // unused
  bool operator==(const EffectSettings&) const = default;
};

struct Sequence : BaseEffect {
  float delay = 0;
  float scaleMin = 0, scaleMax = 0;  // unused
  std::vector<EffectSettings> effects;
  bool operator==(const Sequence&) const = default;
};

struct BundleData {
  base::NullableString name;               // unused
  base::NullableString spritesheetFilter;  // unused
  std::int32_t maxParticles = 0;           // unused
  bool useBlendModes = false;              // unused
  std::vector<Emitter> emitters;
  std::vector<Sequence> sequences;
  bool operator==(const BundleData&) const = default;
};

}  // namespace Corvanta::Player::Particles
