#include "player/nodes/ImageNode.h"

#include <cmath>

#include "platform/render/Sampling.h"
#include "player/data/AssetCache.h"
#include "player/data/TextureLoader.h"
#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

// Blend factor codes: 0 zero, 1 one, 2 destination colour, 5 source alpha, 6 one minus source
// colour, 10 one minus source alpha. Operations: 0 add, 2 reverse subtract, 3 min, 4 max.
const BlendModeSetup kBlendModes[] = {
    /* Normal      */ {{nullptr, 5, 10, 0}, false, {}},
    /* Darken      */ {{"BLEND_DARKEN", 1, 1, 3}, false, {}},
    /* Multiply    */ {{"BLEND_MULTIPLY", 2, 10, 0}, false, {}},
    /* ColorBurn   */ {{"BLEND_COLOR_BURN", 1, 6, 0}, false, {}},
    /* LinearBurn  */ {{"BLEND_LINEAR_BURN", 1, 1, 0}, false, {}},
    /* Lighten     */ {{"BLEND_LIGHTEN", 1, 1, 4}, false, {}},
    /* Screen      */ {{"BLEND_MULTIPLY", 1, 6, 0}, false, {}},
    /* ColorDodge  */ {{"BLEND_COLOR_DODGE", 2, 0, 0}, false, {}},
    /* LinearDodge */ {{nullptr, 5, 1, 0}, false, {}},
    /* Overlay     */ {{"BLEND_OVERLAY", 2, 2, 0}, true, {"BLEND_OVERLAY2", 2, 0, 0}},
    /* SoftLight   */ {{"BLEND_SOFT_LIGHT", 2, 2, 0}, true, {"BLEND_SOFT_LIGHT2", 2, 0, 0}},
    /* HardLight   */ {{"BLEND_HARD_LIGHT", 1, 1, 0}, true, {"BLEND_HARD_LIGHT2", 2, 0, 0}},
    /* VividLight  */ {{"BLEND_VIVID_LIGHT", 2, 0, 0}, true, {"BLEND_VIVID_LIGHT2", 1, 6, 0}},
    /* LinearLight */ {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, true, {"BLEND_LINEAR_LIGHT2", 1, 1, 2}},
};

const char* const kBlendProperties[] = {platform::kSrcBlendProperty, platform::kDstBlendProperty,
                                        platform::kBlendOpProperty};

std::shared_ptr<platform::Material> MakeMaterial(const std::shared_ptr<const platform::Shader>& shader,
                                                 const BlendSetup* setup) {
  auto material = std::make_shared<platform::Material>(shader);
  if (setup) {
    if (setup->keyword) material->EnableKeyword(setup->keyword);
    material->SetInt(platform::kSrcBlendProperty, setup->src);
    material->SetInt(platform::kDstBlendProperty, setup->dst);
    material->SetInt(platform::kBlendOpProperty, setup->op);
  }
  return material;
}

platform::SpriteRenderer* SpriteOf(platform::GameObject* object) {
  return object ? object->GetComponent<platform::SpriteRenderer>() : nullptr;
}

}  // namespace

const BlendModeSetup* FindBlendModeSetup(BlendMode mode) {
  const auto i = static_cast<std::int32_t>(mode);
  if (i < 0 || i >= static_cast<std::int32_t>(std::size(kBlendModes))) return nullptr;
  return &kBlendModes[i];
}

// ---- ImageNodeInstance ----------------------------------------------------------------------

ImageNodeInstance::ImageNodeInstance(std::shared_ptr<const ImageNodeDescription> description, platform::GameObject* quad)
    : Node(description->id), description_(std::move(description)), quad_(quad) {}

ImageNodeInstance::~ImageNodeInstance() { Destroy(); }

void ImageNodeInstance::SetDepth(float z) {
  if (platform::GameObject* q = quad_.Get()) q->transform().localPosition.z = z;
}

void ImageNodeInstance::SetVisible(bool visible) {
  if (platform::GameObject* q = quad_.Get()) q->SetActive(visible);
}

void ImageNodeInstance::SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) {
  if (!description_->layer || layer != *description_->layer) return;
  const ImageNodeDescription& d = *description_;
  const platform::Color c = tint * AdjustSaturation({d.r, d.g, d.b, 1}, saturation);
  const auto& materials = GetMaterials();
  if (std::fabs(saturation - 1) > 0.001f && !saturationEnabled_) {
    for (const auto& m : materials) m->EnableKeyword("SATURATION");
    saturationEnabled_ = true;
  }
  for (const auto& m : materials) {
    m->SetColor({c.r, c.g, c.b, m->color().a});
    m->SetFloat("_Saturation", saturation);
  }
}

bool ImageNodeInstance::GetBounds(platform::Bounds& bounds) {
  platform::SpriteRenderer* r = SpriteOf(quad_.Get());
  if (!r) {
    bounds = {};
    return false;
  }
  bounds = r->bounds();
  return r->gameObject().activeInHierarchy();
}

bool ImageNodeInstance::HitTest(const platform::Vector2& point) {
  platform::SpriteRenderer* r = SpriteOf(quad_.Get());
  if (!r) return false;
  const platform::Vector3 local = r->transform().InverseTransformPoint({point.x, point.y, 0});
  const platform::Bounds b = r->localBounds();
  const platform::Vector3 lo = b.min(), hi = b.max();
  if (!(local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y)) return false;
  const std::shared_ptr<platform::Texture>& texture = r->sprite().texture;
  if (!texture) return false;
  if (texture == platform::Texture::White()) return true;
  const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  if (w <= 0 || h <= 0) return false;
  // The texel a one-pixel copy of the texture at this point would hold (its centre samples
  // half a texel in), as the 8-bit copy would store it.
  const platform::Color c = platform::SampleTexture(*texture, {(local.x - lo.x + 0.5f) / w, (local.y - lo.y + 0.5f) / h});
  return platform::ToColor32(c).a > 0;
}

LayerList ImageNodeInstance::GetLayers() {
  if (!description_->layer) return std::nullopt;
  return std::vector<std::string>{*description_->layer};
}

void ImageNodeInstance::Destroy() {
  if (platform::GameObject* q = quad_.Get()) {
    q->SetActive(false);
    for (std::size_t i = q->childCount(); i-- > 0;) platform::Destroy(q->GetChild(i));
    platform::Destroy(q);
  }
  quad_ = nullptr;
  materials_.reset();
}

const std::vector<std::shared_ptr<platform::Material>>& ImageNodeInstance::GetMaterials() {
  if (materials_) return *materials_;
  materials_.emplace();
  platform::GameObject* q = quad_.Get();
  if (!q) return *materials_;
  if (auto* r = SpriteOf(q); r && r->material()) materials_->push_back(r->material());
  for (std::size_t i = 0; i < q->childCount(); ++i)
    if (auto* r = SpriteOf(q->GetChild(i)); r && r->material()) materials_->push_back(r->material());
  return *materials_;
}

void ImageNodeInstance::ReplaceShader(const std::shared_ptr<const platform::Shader>& shader) {
  materials_.reset();
  platform::GameObject* q = quad_.Get();
  if (!q) return;
  auto replace = [&](platform::GameObject* object) {
    platform::SpriteRenderer* r = SpriteOf(object);
    if (!r || !r->material()) return;
    const platform::Material& old = *r->material();
    auto material = std::make_shared<platform::Material>(shader);
    for (const auto& keyword : old.shaderKeywords()) material->EnableKeyword(keyword);
    for (const char* name : kBlendProperties) material->SetInt(name, old.GetInt(name));
    r->SetMaterial(std::move(material));
  };
  replace(q);
  for (std::size_t i = 0; i < q->childCount(); ++i) replace(q->GetChild(i));
}

// ---- ImageNode ------------------------------------------------------------------------------

void ImageNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  registry.SetKeepCount<TextureLoader>(kTextureKeepCount);
  auto* d = dynamic_cast<const ImageNodeDescription*>(description.get());
  if (d && !base::IsNullOrEmpty(d->path)) registry.Request<TextureLoader>(*d->path);
}

std::unique_ptr<Node> ImageNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                        TransformNodeInstance* parent) {
  return CreateInstance(assets, description, parent);
}

std::unique_ptr<ImageNodeInstance> ImageNode::CreateInstance(IAssetSource* assets, const NodeDescriptionPtr& description,
                                                             TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const ImageNodeDescription>(description);
  if (!d || !parent) return nullptr;
  platform::Transform* layer = parent->GetOrAdd(d->layer);
  if (!layer) return nullptr;

  std::shared_ptr<platform::Texture> texture;
  if (base::IsNullOrEmpty(d->path)) {
    texture = platform::Texture::White();
  } else if (assets) {
    texture = assets->Get<platform::Texture>(*d->path);
  }
  // A texture without pixels (destroyed) counts as not loaded.
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
  texture->wrapMode = platform::TextureWrapMode::Clamp;

  const BlendModeSetup* setup = FindBlendModeSetup(d->blendMode);
  const platform::Sprite sprite = platform::Sprite::Whole(texture, {0, 0}, 1);
  const platform::Color color{d->r, d->g, d->b, d->a};
  const int renderLayer = layer->gameObject().layer();

  platform::GameObject* quad = platform::GameObject::Create(base::OrEmpty(d->id), &layer->gameObject());
  quad->SetLayer(renderLayer);
  platform::SpriteRenderer* renderer = quad->AddComponent<platform::SpriteRenderer>();
  renderer->SetSprite(sprite);
  renderer->color = color;
  renderer->SetMaterial(MakeMaterial(_shader, setup ? &setup->first : nullptr));
  const platform::Vector2 size = renderer->size();
  quad->transform().localScale = {d->w / size.x, d->h / size.y, 1};
  quad->transform().localPosition = {d->x, d->y, 0};

  if (setup && setup->twoPass) {
    platform::GameObject* second = platform::GameObject::Create(base::OrEmpty(d->id) + "_add_blend", quad);
    second->SetLayer(renderLayer);
    platform::SpriteRenderer* r = second->AddComponent<platform::SpriteRenderer>();
    r->SetSprite(sprite);
    r->color = color;
    r->SetMaterial(MakeMaterial(_shader, &setup->second));
    second->transform().localPosition = {0, 0, -_blendZOffset};
  }
  return std::make_unique<ImageNodeInstance>(std::move(d), quad);
}

}  // namespace Corvanta::Player::Scene2DNodes
