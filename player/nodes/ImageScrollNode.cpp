/*
 * Scrolls an image by building an ordinary image quad, swapping in another shader and moving a
 * texture offset over time. Create sets perspective and scale once, since they stay fixed, then
 * hands the inner image and its materials to the instance. Update rewrites the offset on those
 * shared materials, so the quad itself never moves.
 */
#include "player/nodes/ImageScrollNode.h"

#include <cmath>

namespace Corvanta::Player::Scene2DNodes {

namespace {

// Rounds down, so a negative speed wraps into the same range: -0.25 gives 0.75.
float Frac(float v) { return v - std::floor(v); }

// Magnitudes below 0.001 become 0.001 with their sign (zero counts as positive).
float AtLeastAThousandth(float v) {
  // Keeps the tiling from collapsing to a single texel: 0 becomes 0.001, -0.0004 becomes -0.001.
  if (std::fabs(v) >= 0.001f) return v;
  return std::signbit(v) && v != 0 ? -0.001f : 0.001f;
}

}  // namespace

ImageScrollNodeInstance::ImageScrollNodeInstance(const base::NullableString& id, std::unique_ptr<ImageNodeInstance> inner,
                                                 std::vector<std::shared_ptr<platform::Material>> materials,
                                                 platform::Vector2 speed)
    : Node(id),
      inner_(std::move(inner)),
      materials_(std::move(materials)),
      speed_(speed),
      offsetId_(platform::Shader::PropertyToID("_Offset")) {}

void ImageScrollNodeInstance::Update(float dt) {
  time_ += dt;
  const platform::Vector4 offset{Frac(time_ * speed_.x), Frac(time_ * speed_.y), 0, 0};
  for (const auto& m : materials_) m->SetVector(offsetId_, offset);
}

void ImageScrollNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  if (ImageNode* image = _imageNode.Get()) image->Preload(registry, description);
}

std::unique_ptr<Node> ImageScrollNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                              TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const ImageScrollNodeDescription*>(description.get());
  ImageNode* image = _imageNode.Get();
  if (!d || !image) return nullptr;
  std::unique_ptr<ImageNodeInstance> inner = image->CreateInstance(assets, description, parent);
  if (!inner) return nullptr;
  inner->ReplaceShader(_shader);
  // Must follow ReplaceShader, which makes new materials; a list taken earlier would hold the
  // discarded ones. The sign of each perspective value picks the edge that narrows: perspy -0.25
  // gives x 0.75 and z 1, while 0.25 gives x 1 and z 0.75.
  std::vector<std::shared_ptr<platform::Material>> materials = inner->GetMaterials();
  // x and z come from perspy, y and w from perspx.
  const platform::Vector4 perspective{d->perspy < 0 ? 1 + d->perspy : 1, d->perspx < 0 ? 1 + d->perspx : 1,
                                      d->perspy > 0 ? 1 - d->perspy : 1, d->perspx > 0 ? 1 - d->perspx : 1};
  const platform::Vector4 scale{AtLeastAThousandth(d->scalex), AtLeastAThousandth(d->scaley), 0, 0};
  for (const auto& m : materials) {
    m->SetVector("_Perspective", perspective);
    m->SetVector("_Scale", scale);
  }
  return std::make_unique<ImageScrollNodeInstance>(d->id, std::move(inner), std::move(materials),
                                                   platform::Vector2{d->speedx, d->speedy});
}

}  // namespace Corvanta::Player::Scene2DNodes
