#pragma once
// The runtime node: what a node description becomes on the stage. Every node type's instance
// derives from Node; group nodes derive from TransformNodeInstance.
//
// A node carries `rid`, the runtime id of its description id (RuntimeIds::Get(id, true)), so
// equal ids share one number and a node is found again by its description's id. The virtual
// operations below have the base behaviour of a node that draws nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "platform/core/Math3D.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace Corvanta::Player::Scene2DNodes {

// An object's variables as node expansion and SetVariables see them (values may be null).
using NodeVariables = base::OrderedMap<std::string, base::NullableString>;
// Layer names a subtree draws in; null when it draws in none.
using LayerList = base::NullableList<std::string>;

class Node {
 public:
  explicit Node(const base::NullableString& id);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  std::int32_t rid() const { return rid_; }

  virtual void SetDepth(float /*z*/) {}
  virtual void SetVisible(bool /*visible*/) {}
  // Tint and saturation of the scene layer `layer`; nodes drawing in other layers ignore it.
  virtual void SetLayerColor(const std::string& /*layer*/, const platform::Color& /*tint*/, float /*saturation*/) {}
  // t in [0, 1] of an animation lerp, or -1 for an instant animation.
  virtual void Animate(const base::NullableString& /*animation*/, float /*t*/) {}
  virtual void SetVariables(const NodeVariables& /*variables*/) {}
  // World-space bounds; false (and zero bounds) when the node shows nothing.
  virtual bool GetBounds(platform::Bounds& bounds) {
    bounds = {};
    return false;
  }
  // Whether the world point (scene camera space) hits what the node draws.
  virtual bool HitTest(const platform::Vector2& /*point*/) { return false; }
  virtual LayerList GetLayers() { return std::nullopt; }
  virtual void Update(float /*dt*/) {}
  // Frees the node's engine objects; the node itself is freed by its owner afterwards.
  virtual void Destroy() {}

 private:
  std::int32_t rid_;
};

}  // namespace Corvanta::Player::Scene2DNodes
