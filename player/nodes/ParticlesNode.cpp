/*
 * Turns a particle description into a running effect in two stages that must name the same asset.
 * Preload requests the bundle by path and atlas path; Create later looks it up by the same pair,
 * spawns the named emitter under the parent's layer object and gives the effect to a node that
 * owns it. From then on the node passes depth, visibility, time and tint straight to the effect.
 */
#include "player/nodes/ParticlesNode.h"

#include <utility>

#include "player/data/AssetCache.h"
#include "player/nodes/TransformNodeInstance.h"
#include "player/nodes/particles/ParticleBundle.h"
#include "player/nodes/particles/ParticlesLoader.h"

namespace Corvanta::Player::Scene2DNodes {

// The effect must not be null, since the other methods use it unchecked; Create returns earlier
// when the spawn fails.
ParticlesNodeInstance::ParticlesNodeInstance(const base::NullableString& id,
                                             std::unique_ptr<Particles::ParticleEffect> effect,
                                             base::NullableString layer)
    : Node(id), effect_(std::move(effect)), layer_(std::move(layer)) {}

void ParticlesNodeInstance::SetDepth(float z) { effect_->SetDepth(z); }

void ParticlesNodeInstance::SetVisible(bool visible) { effect_->SetVisible(visible); }

void ParticlesNodeInstance::SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) {
  // A node without a layer is never tinted, and the null test has to come before the comparison.
  if (!layer_ || *layer_ != layer) return;
  effect_->SetColor({tint.r, tint.g, tint.b, tint.a}, saturation);
}

void ParticlesNodeInstance::Update(float dt) { effect_->Update(dt); }

void ParticlesNodeInstance::Destroy() { effect_->Dispose(); }

void ParticlesNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  auto* d = dynamic_cast<const ParticlesNodeDescription*>(description.get());
  if (!d || base::IsNullOrEmpty(d->path)) return;
  registry.Request<Particles::ParticlesLoader>(*d->path, base::OrEmpty(d->atlasPath));
}

std::unique_ptr<Node> ParticlesNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                            TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const ParticlesNodeDescription*>(description.get());
  if (!d || !parent) return nullptr;
  platform::Transform* layer = parent->GetOrAdd(d->layer);
  if (!layer || !assets) return nullptr;
  auto bundle = assets->Get<Particles::ParticleBundle>(base::OrEmpty(d->path), base::OrEmpty(d->atlasPath));
  if (!bundle) return nullptr;
  // The source is shared by the effects of this node type, so the order of spawns affects the
  // random numbers each one gets.
  auto effect = bundle->Spawn(base::OrEmpty(d->emitter), *layer, random);
  if (!effect) return nullptr;
  effect->SetName(base::OrEmpty(d->id));
  effect->SetX(d->x);
  effect->SetY(d->y);
  effect->SetScale(d->scale);
  effect->SetRotation(d->rotation);
  return std::make_unique<ParticlesNodeInstance>(d->id, std::move(effect), d->layer);
}

}  // namespace Corvanta::Player::Scene2DNodes
