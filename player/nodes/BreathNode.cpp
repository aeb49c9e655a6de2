#include "player/nodes/BreathNode.h"

#include <cmath>

#include "player/data/AssetCache.h"
#include "player/data/TextureLoader.h"
#include "player/nodes/ImageNode.h"

namespace Corvanta::Player::Scene2DNodes::Legacy {

BreathNodeInstance::BreathNodeInstance(TransformNodeInstance* parent,
                                       std::shared_ptr<const BreathNodeDescription> description,
                                       std::shared_ptr<platform::Texture> heightMap,
                                       std::shared_ptr<const platform::Shader> shader, std::array<float, 4> phases)
    : Node(description->id),
      description_(std::move(description)),
      root_(parent ? parent->Root() : nullptr),
      heightMap_(std::move(heightMap)),
      shader_(std::move(shader)),
      offsetRGId_(platform::Shader::PropertyToID("_OffsetRG")),
      offsetBAId_(platform::Shader::PropertyToID("_OffsetBA")),
      phases_(phases) {
  const BreathNodeDescription& d = *description_;
  weightsRG_ = {d.weightRX, d.weightRY, d.weightGX, d.weightGY};
  weightsBA_ = {d.weightBX, d.weightBY, d.weightAX, d.weightAY};
  speeds_ = {2 * d.speedR, 2 * d.speedG, 2 * d.speedB, 2 * d.speedA};
  SetVisible(true);
}

void BreathNodeInstance::SetVisible(bool visible) {
  if (!visible || tookOver_ || !root_) return;
  auto* image = dynamic_cast<ImageNodeInstance*>(root_->FindNode(description_->target));
  if (!image) return;
  image->ReplaceShader(shader_);
  materials_ = image->GetMaterials();
  for (const auto& m : materials_) m->SetTexture("_HeightTex", heightMap_);
  tookOver_ = true;
}

void BreathNodeInstance::Update(float dt) {
  if (!tookOver_) return;
  time_ += dt;
  float s[4];
  for (int i = 0; i < 4; ++i) s[i] = std::sin(phases_[i] + time_ * speeds_[i]);
  // Each component by the oscillator of its own position.
  const platform::Vector4 rg{weightsRG_.x * s[0], weightsRG_.y * s[1], weightsRG_.z * s[2], weightsRG_.w * s[3]};
  const platform::Vector4 ba{weightsBA_.x * s[0], weightsBA_.y * s[1], weightsBA_.z * s[2], weightsBA_.w * s[3]};
  for (const auto& m : materials_) {
    m->SetVector(offsetRGId_, rg);
    m->SetVector(offsetBAId_, ba);
  }
}

void BreathNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  auto* d = dynamic_cast<const BreathNodeDescription*>(description.get());
  if (d && !base::IsNullOrEmpty(d->heightmap)) registry.Request<TextureLoader>(*d->heightmap);
}

std::unique_ptr<Node> BreathNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                         TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const BreathNodeDescription>(description);
  if (!d || !assets || base::IsNullOrEmpty(d->heightmap)) return nullptr;
  std::shared_ptr<platform::Texture> heightMap = assets->Get<platform::Texture>(*d->heightmap);
  if (!heightMap) return nullptr;
  heightMap->wrapMode = platform::TextureWrapMode::Clamp;
  std::array<float, 4> phases{};
  for (float& p : phases) p = random.Range(0, 10);
  return std::make_unique<BreathNodeInstance>(parent, std::move(d), std::move(heightMap), _shader, phases);
}

}  // namespace Corvanta::Player::Scene2DNodes::Legacy
