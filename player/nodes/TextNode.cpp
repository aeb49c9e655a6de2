/*
 * Builds a text mesh under the parent's layer object and keeps its colour, text and visibility up
 * to date. Create sets the size, anchor and a local scale that cancels the layer's own scale;
 * afterwards the instance reaches the mesh through a handle, and its calls do nothing once the
 * mesh is gone. Text and colour start from the description, and are later replaced by the bound
 * variable and the layer tint.
 */
#include "player/nodes/TextNode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

// The scale that the text undoes: the local scale of the scene layer's root, found two levels
// above the object root's transform for the layer (object root -> camera node -> layer root).
// A missing chain, or a component that is 0 or not finite, counts as 1.
platform::Vector2 LayerScale(TransformNodeInstance* parent, const base::NullableString& layer) {
  platform::Vector2 s{1, 1};
  if (!parent) return s;
  platform::Transform* t = parent->Root()->FindLayerTransform(layer);
  platform::Transform* camera = t ? t->parent() : nullptr;
  platform::Transform* layerRoot = camera ? camera->parent() : nullptr;
  if (!layerRoot) return s;
  // The result is used as a divisor, so a 0 would make the text's scale infinite.
  const auto usable = [](float v) { return std::isfinite(v) && v != 0 ? v : 1.0f; };
  return {usable(layerRoot->localScale.x), usable(layerRoot->localScale.y)};
}

// The fallback is returned for an alignment value outside the three named ones.
platform::TextAnchor AnchorOf(TextAlignment alignment, platform::TextAnchor fallback) {
  switch (alignment) {
    case TextAlignment::Left:
      return platform::TextAnchor::MiddleLeft;
    case TextAlignment::Center:
      return platform::TextAnchor::MiddleCenter;
    case TextAlignment::Right:
      return platform::TextAnchor::MiddleRight;
  }
  return fallback;
}

}  // namespace

TextNodeInstance::TextNodeInstance(std::shared_ptr<const TextNodeDescription> description, platform::TextMesh* mesh)
    : Node(description->id), description_(std::move(description)), mesh_(mesh) {}

// Destroy empties the handle, so running it again from here after an explicit call is harmless.
TextNodeInstance::~TextNodeInstance() { Destroy(); }

void TextNodeInstance::SetDepth(float z) {
  if (platform::TextMesh* mesh = mesh_.Get()) mesh->transform().localPosition.z = z;
}

void TextNodeInstance::SetVisible(bool visible) {
  if (platform::TextMesh* mesh = mesh_.Get()) mesh->gameObject().SetActive(visible);
}

void TextNodeInstance::SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) {
  platform::TextMesh* mesh = mesh_.Get();
  if (!mesh || !description_->layer || layer != *description_->layer) return;
  const TextNodeDescription& d = *description_;
  // Starts from the description's colour and not the mesh's current one, so repeated calls do not
  // add up.
  mesh->color = tint * AdjustSaturation({d.r, d.g, d.b, 1}, saturation);
}

void TextNodeInstance::SetVariables(const NodeVariables& variables) {
  platform::TextMesh* mesh = mesh_.Get();
  // Without a bound variable the text given at creation stays.
  if (!mesh || base::IsNullOrEmpty(description_->variable)) return;
  const base::NullableString* value = variables.Find(*description_->variable);
  mesh->SetText(value && *value ? **value : std::string());
}

bool TextNodeInstance::GetBounds(platform::Bounds& bounds) {
  platform::TextMesh* mesh = mesh_.Get();
  if (!mesh) {
    bounds = {};
    return false;
  }
  // The box is filled in even for an inactive text; only the return value tells the two cases
  // apart.
  bounds = mesh->bounds();
  return mesh->gameObject().activeInHierarchy();
}

bool TextNodeInstance::HitTest(const platform::Vector2& point) {
  platform::Bounds b;
  if (!GetBounds(b)) return false;
  return b.Contains({point.x, point.y, b.center.z});
}

void TextNodeInstance::Destroy() {
  if (platform::TextMesh* mesh = mesh_.Get()) {
    mesh->gameObject().SetActive(false);
    // The whole game object goes, not just the mesh component, since Create made it for this text
    // alone.
    platform::Destroy(&mesh->gameObject());
  }
  mesh_ = nullptr;
}

std::unique_ptr<Node> TextNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                       TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const TextNodeDescription>(description);
  if (!d || d->fontSize < 1 || !parent) return nullptr;
  // Must come before LayerScale, which only looks layer transforms up and would count a missing
  // one as scale 1.
  platform::Transform* layer = parent->GetOrAdd(d->layer);
  if (!layer) return nullptr;
  platform::GameObject* object = platform::GameObject::Create(base::OrEmpty(d->id), &layer->gameObject());
  object->SetLayer(layer->gameObject().layer());
  platform::TextMesh* mesh = object->AddComponent<platform::TextMesh>();
  mesh->SetText(base::OrEmpty(d->text));
  // Twice the size: the engine's text is laid out at double resolution and scaled down.
  // (A size past half the int range saturates instead of overflowing.)
  mesh->SetFontSize(d->fontSize > std::numeric_limits<std::int32_t>::max() / 2 ? std::numeric_limits<std::int32_t>::max()
                                                                                  : d->fontSize * 2);
  // The description's alpha is used only here; the first matching SetLayerColor replaces it.
  mesh->color = {d->r, d->g, d->b, d->a};
  mesh->SetAnchor(AnchorOf(d->alignment, mesh->anchor()));
  const platform::Vector2 s = LayerScale(parent, d->layer);
  // Each axis is divided by the layer root's scale: at a root scale of 2 the local scale is
  // 0.0625, and 2 × 0.0625 gives 0.125 again. With the doubled font size, a size of 40 is laid out
  // as 80 and shown at 80 × 0.125 = 10 units, if nothing between them scales.
  object->transform().localScale = {0.125f / s.x, 0.125f / s.y, 1};
  return std::make_unique<TextNodeInstance>(std::move(d), mesh);
}

}  // namespace Corvanta::Player::Scene2DNodes
