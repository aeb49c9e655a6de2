#include "player/nodes/particles/ParticleEffect.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Log.h"
#include "player/nodes/particles/ParticleEmitter.h"
#include "player/nodes/particles/ParticleSequence.h"

namespace Corvanta::Player::Particles {

ParticleEffect::ParticleEffect(std::int32_t emitterId, std::shared_ptr<const BundleData> bundle,
                               std::shared_ptr<const AtlasData> atlas, Scene2DNodes::RandomSource random,
                               IParticleRenderer* renderer)
    : bundle_(std::move(bundle)), atlas_(std::move(atlas)), random_(random), renderer_(renderer) {
  StartFirst(emitterId);
}

ParticleEffect::ParticleEffect(std::int32_t emitterId, std::shared_ptr<const BundleData> bundle,
                               std::shared_ptr<const AtlasData> atlas, std::shared_ptr<platform::Texture> texture,
                               platform::Transform& parent, Scene2DNodes::RandomSource random)
    : bundle_(std::move(bundle)), atlas_(std::move(atlas)), random_(random), onStage_(true) {
  platform::GameObject* object = platform::GameObject::Create("particles", &parent.gameObject());
  object->SetLayer(parent.gameObject().layer());
  object_ = object;
  ShaderUniformRendrer* renderer = object->AddComponent<ShaderUniformRendrer>();
  renderer->Init(std::move(texture));
  stageRenderer_ = renderer;
  StartFirst(emitterId);
}

void ParticleEffect::StartFirst(std::int32_t emitterId) {
  setups_.reserve(bundle_->emitters.size());
  for (std::size_t i = 0; i < bundle_->emitters.size(); ++i) {
    setups_.push_back(EmitterSetup::Make(bundle_->emitters[i], *atlas_));
    emitterById_.try_emplace(bundle_->emitters[i].id, i);
  }
  for (std::size_t i = 0; i < bundle_->sequences.size(); ++i) sequenceById_.try_emplace(bundle_->sequences[i].id, i);

  Particles::Spawn first;
  first.type = 0;
  first.id = emitterId;
  first.scale = 1;
  Spawn(first);
}

ParticleEffect::~ParticleEffect() { Dispose(); }

IParticleRenderer* ParticleEffect::Renderer() const { return onStage_ ? stageRenderer_.Get() : renderer_; }

void ParticleEffect::PlaceObject() {
  if (platform::GameObject* o = object_.Get()) o->transform().localPosition = {x_, y_, z_};
}

void ParticleEffect::SetX(float x) {
  x_ = x;
  PlaceObject();
}

void ParticleEffect::SetY(float y) {
  y_ = y;
  PlaceObject();
}

void ParticleEffect::SetDepth(float z) {
  z_ = z;
  PlaceObject();
}

void ParticleEffect::SetScale(float scale) {
  if (platform::GameObject* o = object_.Get()) o->transform().localScale = {scale, scale, 1};
}

void ParticleEffect::SetRotation(float radians) {
  if (platform::GameObject* o = object_.Get()) o->transform().localEulerAngles = {0, 0, radians / kPi * 180};
}

void ParticleEffect::SetName(const std::string& name) {
  if (platform::GameObject* o = object_.Get()) o->SetName(name);
}

void ParticleEffect::Dispose() {
  if (ShaderUniformRendrer* r = stageRenderer_.Get()) r->Dispose();
  if (platform::GameObject* o = object_.Get()) platform::Destroy(o);
  stageRenderer_ = nullptr;
  object_ = nullptr;
}

void ParticleEffect::Update(float dt) {
  if (!visible_) return;
  // Particles born in this pass were already advanced to the present by their burst.
  const std::size_t born = particles_.size();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    ParticleNode* node = nodes_[i].get();
    node->Update(dt, particles_, *this);
  }
  std::erase_if(nodes_, [](const auto& n) { return n->finished; });
  UpdateParticles(dt, born);
}

// One pass in list order: each particle older than this update takes its step and the dead
// are dropped (survivors behind a gap move down; the dead before the first survivor are left
// where they stand, see ParticleList). Spawns start nodes only, never particles, so the list
// does not move during the pass.
void ParticleEffect::UpdateParticles(float dt, std::size_t born) {
  Particle* items = particles_.data();
  const std::size_t n = particles_.size();
  std::size_t first = n;  // the first survivor
  std::size_t kept = 0;   // survivors so far
  for (std::size_t i = 0; i < n; ++i) {
    Particle& p = items[i];
    if (i < born) p.Update(dt, *this);
    if (p.dead) continue;
    if (first == n) first = i;
    Particle& at = items[first + kept];
    if (&at != &p) at = p;
    ++kept;
  }
  particles_.Keep(first == n ? n : first, kept);
  if (IParticleRenderer* r = Renderer()) r->UpdateParticles(particles_.View());
}

void ParticleEffect::SetColor(const ParticleColor& tint, float saturation) {
  if (IParticleRenderer* r = Renderer()) r->SetColor(tint, saturation);
}

std::shared_ptr<ParticleNode> ParticleEffect::Spawn(const Particles::Spawn& record, std::int32_t depth) {
  if (record.type != 0 && record.type != 1) return nullptr;
  if (depth > ParticleLimits::kMaxSpawnDepth) {
    ReportLimit(ParticleLimit::Depth);
    return nullptr;
  }
  if (nodes_.size() + static_cast<std::size_t>(starting_) >= static_cast<std::size_t>(ParticleLimits::kMaxNodes)) {
    ReportLimit(ParticleLimit::Nodes);
    return nullptr;
  }
  auto node = record.type == 1 ? SpawnSequence(record.id, depth) : SpawnEmitter(record.id, depth);
  if (node) {
    node->adoptRotation = record.adoptRotation;
    node->baseRotation = node->rotation;
  }
  return node;
}

std::shared_ptr<ParticleNode> ParticleEffect::SpawnEmitter(std::int32_t id, std::int32_t depth) {
  auto found = emitterById_.find(id);
  if (found == emitterById_.end()) return nullptr;
  const EmitterSetup& setup = setups_[found->second];
  SpriteFrameAnimation sprite;
  if (!setup.frames.empty()) {
    if (setup.animated) {
      const ComponentParams& cp = setup.settings->componentParams;
      sprite = SpriteFrameAnimation(setup.frames, random_.Range(cp.animationSpeedMin, cp.animationSpeedMax), cp.loop);
    } else {
      sprite = SpriteFrameAnimation(setup.frames.front());
    }
  }
  return Start(std::make_shared<ParticleEmitter>(setup, sprite), depth);
}

std::shared_ptr<ParticleNode> ParticleEffect::SpawnSequence(std::int32_t id, std::int32_t depth) {
  auto found = sequenceById_.find(id);
  if (found == sequenceById_.end()) return nullptr;
  return Start(std::make_shared<ParticleSequence>(bundle_->sequences[found->second]), depth);
}

// Begin first, so that the nodes it starts stand before it in the running list.
std::shared_ptr<ParticleNode> ParticleEffect::Start(std::shared_ptr<ParticleNode> node, std::int32_t depth) {
  node->depth = depth;
  ++starting_;
  node->Begin(*this);
  --starting_;
  nodes_.push_back(node);
  return node;
}

CarriedNodes& ParticleEffect::Carried(std::int32_t& slot) {
  if (slot < 0) {
    if (!freeCarried_.empty()) {
      slot = freeCarried_.back();
      freeCarried_.pop_back();
    } else {
      slot = static_cast<std::int32_t>(carried_.size());
      carried_.emplace_back();
    }
  }
  return carried_[static_cast<std::size_t>(slot)];
}

void ParticleEffect::ReleaseCarried(std::int32_t& slot) {
  if (slot < 0) return;
  carried_[static_cast<std::size_t>(slot)].clear();
  freeCarried_.push_back(slot);
  slot = -1;
}

void ParticleEffect::ReportLimit(ParticleLimit limit) {
  const auto bit = 1u << static_cast<unsigned>(limit);
  if (limitsReported_ & bit) return;
  limitsReported_ |= bit;
  switch (limit) {
    case ParticleLimit::Nodes:
      base::LogWarning("Particles: an effect reached " + std::to_string(ParticleLimits::kMaxNodes) +
                       " running emitters and sequences; further ones are not started");
      break;
    case ParticleLimit::Particles:
      base::LogWarning("Particles: an effect reached " + std::to_string(ParticleLimits::kMaxParticles) +
                       " live particles; further ones are not emitted");
      break;
    case ParticleLimit::Bursts:
      base::LogWarning("Particles: an emitter fell " + std::to_string(ParticleLimits::kMaxBurstsPerUpdate) +
                       " bursts behind in one update; the missed bursts are dropped");
      break;
    case ParticleLimit::Depth:
      base::LogWarning("Particles: spawns nested " + std::to_string(ParticleLimits::kMaxSpawnDepth) +
                       " generations deep; deeper ones are not started");
      break;
  }
}

}  // namespace Corvanta::Player::Particles
