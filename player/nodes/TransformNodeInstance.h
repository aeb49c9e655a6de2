#pragma once
// The group node: a placement (position with depth in z, rotation about z, uniform scale with
// an optional mirror), a visible flag, one engine object per scene layer its subtree draws in,
// and the child nodes it owns.
//
// Layer transforms: for each layer a group has its own engine object (GetOrAdd), a child of
// its parent's object for that layer, so the engine objects of one layer mirror the node tree:
// moving, scaling, rotating or hiding a group moves, scales, rotates or hides everything its
// descendants put into that layer. Leaf nodes put their objects under their parent's object
// for their layer. The chain ends at the top group (the scene's camera node), which fastens its
// objects to the scene layers; a layer it does not know gives no chain (GetOrAdd is null).
//
// Sections: construction, placement properties, children and lookups, layer transforms, the
// Node operations of a group.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math3D.h"
#include "player/nodes/Node.h"

namespace Corvanta::Player::Scene2DNodes {

using RuntimeIdSet = std::set<std::int32_t>;

class TransformNodeInstance : public Node {
 public:
  // `parent` is the group this node will be attached to (by the caller), or null for a top node.
  TransformNodeInstance(const base::NullableString& id, TransformNodeInstance* parent);
  // Frees whatever engine objects a missed Destroy left behind.
  ~TransformNodeInstance() override;

  // ---- Placement ---------------------------------------------------------------------------

  float X() const { return position_.x; }
  void SetX(float x);
  void SetY(float y);
  platform::Vector2 Position() const { return {position_.x, position_.y}; }
  void SetPosition(const platform::Vector2& p);
  float Depth() const { return position_.z; }
  float Scale() const { return scale_.y; }
  void SetScale(float scale);
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip);
  float Rotation() const { return eulerAngles_.z; }
  void SetRotation(float degrees);
  // The stored vectors as the engine objects get them.
  const platform::Vector3& position() const { return position_; }
  const platform::Vector3& scaleVector() const { return scale_; }
  const platform::Vector3& eulerAngles() const { return eulerAngles_; }

  // Pushes the stored scale (x = ±y, z = 1) / position to every layer transform.
  virtual void ApplyScale();
  virtual void ApplyPosition();
  // Position x, y to 0 (depth kept), rotation 0, scale 1, no mirror.
  virtual void ResetTransform();

  // ---- Children and lookups ----------------------------------------------------------------

  TransformNodeInstance* parent() const { return parent_; }
  bool visible() const { return visible_; }
  // Takes ownership; appends. Returns the attached node.
  virtual Node* AttachChild(std::unique_ptr<Node> node);
  // Gives the child back to the caller; null when it is not a child.
  virtual std::unique_ptr<Node> DetachChild(Node* node);
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  // The first direct child whose rid is that of `id`; null when none or the id is unknown.
  Node* FindChild(const base::NullableString& id) const;
  // Depth-first, pre-order, starting with this node; null when the id never occurred.
  Node* FindNode(const base::NullableString& id);
  // The ancestor just below the top of the tree (the scene object's root group); a node
  // without a parent, or whose parent has none, is its own Root.
  TransformNodeInstance* Root();
  // Destroys and removes every child (at any depth) whose rid is not in `keep`.
  void PruneChildren(const RuntimeIdSet& keep);

  // ---- Layer transforms --------------------------------------------------------------------

  // This group's engine object for `layer`, made on first use under the parent's; null for an
  // empty name or when the chain above has no object for the layer.
  virtual platform::Transform* GetOrAdd(const base::NullableString& layer);
  // The existing one, or null.
  platform::Transform* FindLayerTransform(const base::NullableString& layer) const;
  // Layer name -> engine object, in the order they were made.
  const base::OrderedMap<std::string, platform::Handle<platform::GameObject>>& layerTransforms() const {
    return layerTransforms_;
  }

  // ---- Node operations ---------------------------------------------------------------------

  void SetDepth(float z) override;
  // Sets the flag and the active state of the layer objects; children are hidden through the
  // engine hierarchy, not called.
  void SetVisible(bool visible) override;
  // Forwarded to every child, visible or not.
  void SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) override;
  void Animate(const base::NullableString& animation, float t) override;
  void SetVariables(const NodeVariables& variables) override;
  // The union of the children's bounds that report true.
  bool GetBounds(platform::Bounds& bounds) override;
  bool HitTest(const platform::Vector2& point) override;
  // The union of the children's layers in order of first appearance; null when none reports.
  LayerList GetLayers() override;
  // Only while visible: every child's Update.
  void Update(float dt) override;
  void Destroy() override;

 protected:
  // Calls f(transform) for every live layer transform, in order.
  template <class F>
  void ForEachLayerTransform(F&& f) const {
    for (const auto& [name, handle] : layerTransforms_)
      if (platform::GameObject* object = handle.Get()) f(object->transform());
  }

 private:
  void DestroyLayerObjects();

  platform::Vector3 position_{};
  platform::Vector3 eulerAngles_{};
  platform::Vector3 scale_{1, 1, 1};
  bool flipX_ = false;
  TransformNodeInstance* parent_ = nullptr;
  bool visible_ = true;
  base::OrderedMap<std::string, platform::Handle<platform::GameObject>> layerTransforms_;
  std::vector<std::unique_ptr<Node>> children_;
  std::string name_;
};

}  // namespace Corvanta::Player::Scene2DNodes
