#pragma once
// A node type turns descriptions of its own Description class into runtime nodes, tells the
// scene which child descriptions a description expands to, and names the assets it needs.
//
// Ownership: Create returns the new node; the caller attaches it to `parent` (AttachChild),
// which then owns it. `parent` is given so that the node can find its layer chain (GetOrAdd)
// and its Root while it is made; a node type never attaches the node itself.
//
// A node type accepts its own Description class and classes derived from it and returns null
// from Create (and Expand) for anything else. The registry (NodeTypeRegistry) is keyed by the
// exact class of a description.
#include <memory>
#include <vector>

#include "player/model/NodeDescription.h"
#include "player/nodes/Node.h"

namespace Corvanta::Player {
class IAssetRegistry;
class IAssetSource;
}  // namespace Corvanta::Player

namespace Corvanta::Player::Scene2DNodes {

class TransformNodeInstance;

using NodeDescriptionPtr = std::shared_ptr<Scene2D::NodeDescription>;
using NodeDescriptionList = std::vector<NodeDescriptionPtr>;
// The child descriptions of one expansion: null for none. It may be the very list a
// description holds (shared with it) or a list made for the call.
using ExpandedChildren = std::shared_ptr<const NodeDescriptionList>;

class INodeType {
 public:
  INodeType() : alive_(std::make_shared<char>(0)) {}
  INodeType(const INodeType&) : INodeType() {}
  INodeType& operator=(const INodeType&) { return *this; }
  virtual ~INodeType() = default;

  virtual ExpandedChildren Expand(const NodeDescriptionPtr& description, const NodeVariables& variables) = 0;
  // Asks the registry for the assets Create will fetch from the asset source.
  virtual void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) = 0;
  // Null when the node cannot be made (wrong class, missing asset, no layer chain).
  virtual std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                       TransformNodeInstance* parent) = 0;

  // The registry holds node types by this token, so a destroyed type is never called.
  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

// The list `description` holds, shared with it (no copy), or null.
inline ExpandedChildren SharedList(const NodeDescriptionPtr& description,
                                   const base::NullableList<NodeDescriptionPtr>& list) {
  if (!list) return nullptr;
  return ExpandedChildren(description, &*list);
}

}  // namespace Corvanta::Player::Scene2DNodes
