/*
 * A group node that owns its children and keeps one game object per layer name, created on demand,
 * so the node tree is mirrored once for each layer in use. Position, angles, scale and visibility
 * are held in members and pushed to the existing layer objects on each change; objects made later
 * start from the same members. Colour, animation, variables and updates are passed down to the
 * children, while bounds, hits and layer names are gathered up from them. Ids are compared as
 * runtime numbers, not as strings.
 */
#include "player/nodes/TransformNodeInstance.h"

#include <algorithm>

#include "player/nodes/RuntimeIds.h"

namespace Corvanta::Player::Scene2DNodes {

TransformNodeInstance::TransformNodeInstance(const base::NullableString& id, TransformNodeInstance* parent)
    : Node(id), parent_(parent), name_(base::OrEmpty(id)) {}

TransformNodeInstance::~TransformNodeInstance() { DestroyLayerObjects(); }

// ---- Placement ------------------------------------------------------------------------------

void TransformNodeInstance::SetX(float x) {
  position_.x = x;
  ApplyPosition();
}

void TransformNodeInstance::SetY(float y) {
  position_.y = y;
  ApplyPosition();
}

void TransformNodeInstance::SetPosition(const platform::Vector2& p) {
  position_.x = p.x;
  position_.y = p.y;
  ApplyPosition();
}

void TransformNodeInstance::SetScale(float scale) {
  // Only y holds the scale as given; ApplyScale derives x from it, so scale and flip can be set in
  // either order.
  scale_.y = scale;
  ApplyScale();
}

void TransformNodeInstance::SetFlipX(bool flip) {
  flipX_ = flip;
  ApplyScale();
}

void TransformNodeInstance::SetRotation(float degrees) {
  eulerAngles_.z = degrees;
  ForEachLayerTransform([&](platform::Transform& t) { t.localEulerAngles = eulerAngles_; });
}

void TransformNodeInstance::ApplyScale() {
  scale_.z = 1;
  // Scale 2 with the flip on gives (-2, 2, 1).
  scale_.x = flipX_ ? -scale_.y : scale_.y;
  ForEachLayerTransform([&](platform::Transform& t) { t.localScale = scale_; });
}

void TransformNodeInstance::ApplyPosition() {
  ForEachLayerTransform([&](platform::Transform& t) { t.localPosition = position_; });
}

// The z of the position is the depth set by SetDepth, and it is kept.
void TransformNodeInstance::ResetTransform() {
  position_.x = 0;
  position_.y = 0;
  ApplyPosition();
  SetRotation(0);
  scale_.y = 1;
  ApplyScale();
  flipX_ = false;
  ApplyScale();
}

// ---- Children and lookups -------------------------------------------------------------------

Node* TransformNodeInstance::AttachChild(std::unique_ptr<Node> node) {
  if (!node) return nullptr;
  children_.push_back(std::move(node));
  return children_.back().get();
}

// Hands ownership to the caller without destroying anything; null means the node is not a direct
// child.
std::unique_ptr<Node> TransformNodeInstance::DetachChild(Node* node) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == node; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  children_.erase(it);
  return out;
}

// Looks at direct children only; FindNode searches the whole subtree.
Node* TransformNodeInstance::FindChild(const base::NullableString& id) const {
  if (children_.empty()) return nullptr;
  const std::int32_t rid = RuntimeIds::Get(id, false);
  if (rid < 0) return nullptr;
  for (const auto& child : children_)
    if (child->rid() == rid) return child.get();
  return nullptr;
}

namespace {

// Depth first, a node before its children, so with duplicate ids the first in child order wins.
Node* Visit(Node* node, std::int32_t rid) {
  if (node->rid() == rid) return node;
  if (auto* group = dynamic_cast<TransformNodeInstance*>(node)) {
    for (const auto& child : group->Children())
      if (Node* found = Visit(child.get(), rid)) return found;
  }
  return nullptr;
}

}  // namespace

Node* TransformNodeInstance::FindNode(const base::NullableString& id) {
  const std::int32_t rid = RuntimeIds::Get(id, false);
  if (rid < 0) return nullptr;
  return Visit(this, rid);
}

TransformNodeInstance* TransformNodeInstance::Root() {
  // Stops one level below the topmost node: in a chain A > B > C, both C and B give B. A itself,
  // having no parent, gives A.
  TransformNodeInstance* node = this;
  while (node->parent_ && node->parent_->parent_) node = node->parent_;
  return node;
}

void TransformNodeInstance::PruneChildren(const RuntimeIdSet& keep) {
  // Runs backwards so that an erase does not shift the children still to be visited.
  for (std::size_t i = children_.size(); i-- > 0;) {
    if (i >= children_.size()) continue;  // a Destroy below removed more than its own node
    Node* child = children_[i].get();
    if (keep.count(child->rid())) {
      // Only kept groups are searched further. A removed group takes its whole subtree along, even
      // nodes whose ids are in the keep set.
      if (auto* group = dynamic_cast<TransformNodeInstance*>(child)) group->PruneChildren(keep);
      continue;
    }
    child->Destroy();
    // Checked again because Destroy may have changed the list; the pointer is only compared, never
    // followed.
    if (i < children_.size() && children_[i].get() == child) children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// ---- Layer transforms -----------------------------------------------------------------------

platform::Transform* TransformNodeInstance::GetOrAdd(const base::NullableString& layer) {
  if (base::IsNullOrEmpty(layer)) return nullptr;
  if (auto* existing = layerTransforms_.Find(*layer)) {
    // A handle whose object has been destroyed falls through, and the new object replaces it in
    // the map.
    if (platform::GameObject* object = existing->Get()) return &object->transform();
  }
  platform::GameObject* object = nullptr;
  if (parent_) {
    // Recurses to the top first, so asking a deep node for a new layer creates the missing objects
    // of all its ancestors, each under the one above.
    platform::Transform* above = parent_->GetOrAdd(layer);
    if (!above) return nullptr;
    object = platform::GameObject::Create(name_, &above->gameObject());
    object->SetLayer(above->gameObject().layer());
  } else {
    object = platform::GameObject::Create(name_);
  }
  // Brings the new object up to date with setters that ran before it existed.
  object->SetActive(visible_);
  platform::Transform& t = object->transform();
  t.localPosition = position_;
  t.localEulerAngles = eulerAngles_;
  t.localScale = scale_;
  layerTransforms_.Set(*layer, platform::Handle<platform::GameObject>(object));
  return &t;
}

// Unlike GetOrAdd this creates nothing, so null can also mean that the layer has not been used
// here yet.
platform::Transform* TransformNodeInstance::FindLayerTransform(const base::NullableString& layer) const {
  if (base::IsNullOrEmpty(layer)) return nullptr;
  const auto* handle = layerTransforms_.Find(*layer);
  if (!handle) return nullptr;
  platform::GameObject* object = handle->Get();
  return object ? &object->transform() : nullptr;
}

// ---- Node operations ------------------------------------------------------------------------

void TransformNodeInstance::SetDepth(float z) {
  position_.z = z;
  ApplyPosition();
}

void TransformNodeInstance::SetVisible(bool visible) {
  // Kept as a flag too, because Update and objects created later depend on it.
  visible_ = visible;
  ForEachLayerTransform([&](platform::Transform& t) { t.gameObject().SetActive(visible); });
}

void TransformNodeInstance::SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) {
  // The loop goes by index and rereads the size each time, so a child list that grows during the
  // call does not invalidate it.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->SetLayerColor(layer, tint, saturation);
}

void TransformNodeInstance::Animate(const base::NullableString& animation, float t) {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Animate(animation, t);
}

void TransformNodeInstance::SetVariables(const NodeVariables& variables) {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->SetVariables(variables);
}

bool TransformNodeInstance::GetBounds(platform::Bounds& bounds) {
  bounds = {};
  bool any = false;
  for (const auto& child : children_) {
    platform::Bounds b;
    if (!child->GetBounds(b)) continue;
    // The first box is taken as it is, so the default box is not merged in. Children spanning 4 to
    // 6 and 8 to 9 on x give 4 to 9.
    if (any) {
      bounds.Encapsulate(b);
    } else {
      bounds = b;
      any = true;
    }
  }
  return any;
}

bool TransformNodeInstance::HitTest(const platform::Vector2& point) {
  for (const auto& child : children_)
    if (child->HitTest(point)) return true;
  return false;
}

LayerList TransformNodeInstance::GetLayers() {
  LayerList out;
  for (const auto& child : children_) {
    LayerList layers = child->GetLayers();
    if (!layers) continue;
    // The list comes into being with the first child that reports one, so no list at all stays
    // distinct from an empty list. Names keep their first position: "a", "b" followed by "b", "c"
    // gives "a", "b", "c".
    if (!out) out.emplace();
    for (auto& name : *layers)
      if (std::find(out->begin(), out->end(), name) == out->end()) out->push_back(std::move(name));
  }
  return out;
}

void TransformNodeInstance::Update(float dt) {
  // A hidden group stops updates for its whole subtree.
  if (!visible_) return;
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Update(dt);
}

void TransformNodeInstance::Destroy() {
  SetVisible(false);
  // Children go before the layer objects, because their own objects hang below them.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Destroy();
  // Moved out first: a child's destructor must not find itself in a list being cleared.
  auto gone = std::move(children_);
  children_.clear();
  gone.clear();
  DestroyLayerObjects();
}

void TransformNodeInstance::DestroyLayerObjects() {
  for (const auto& [name, handle] : layerTransforms_) {
    // An object may already be gone, for instance along with its parent, and is then skipped.
    // Clearing the map lets the destructor call this again after Destroy without effect.
    if (platform::GameObject* object = handle.Get()) {
      object->SetActive(false);
      platform::Destroy(object);
    }
  }
  layerTransforms_.clear();
}

}  // namespace Corvanta::Player::Scene2DNodes
