/*
 * Walks a description tree depth first, either to preload what it needs or to bring it onto the
 * stage. Both walks find the node type, let it handle the description, then recurse into the
 * children that Expand yields for the given variables. Instantiating again under the same parent
 * reuses nodes found by id, so repeated calls update the tree instead of duplicating it.
 */
#include "player/nodes/NodeInstancing.h"

#include <exception>
#include <string>

#include "base/Log.h"
#include "player/nodes/NodeTypeRegistry.h"
#include "player/nodes/RuntimeIds.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

std::string Describe(const NodeDescriptionPtr& description) {
  return "\"" + base::OrEmpty(description->id) + "\"";
}

// Depth starts at 0, so levels 0 to kMaxDepth - 1 pass. This also ends the recursion when a
// description expands into itself.
bool TooDeep(int depth, const NodeDescriptionPtr& description) {
  if (depth < NodeInstancing::kMaxDepth) return false;
  base::LogWarning("NodeInstancing: description " + Describe(description) + " is nested deeper than " +
                   std::to_string(NodeInstancing::kMaxDepth) + " levels; its subtree is skipped");
  return true;
}

}  // namespace

void NodeInstancing::PreloadDescription(IAssetRegistry* registry, RuntimeIdSet* wanted,
                                        const NodeDescriptionPtr& description, const NodeVariables& variables) {
  Preload(registry, wanted, description, variables, 0);
}

// Either output may be null, so a caller can collect just the ids or just load assets. Children
// are visited in both cases.
void NodeInstancing::Preload(IAssetRegistry* registry, RuntimeIdSet* wanted, const NodeDescriptionPtr& description,
                             const NodeVariables& variables, int depth) {
  INodeType* type = NodeTypeRegistry::Find(description);
  if (!type || TooDeep(depth, description)) return;
  if (wanted) wanted->insert(RuntimeIds::Get(description->id, true));
  if (registry) type->Preload(*registry, description);
  const ExpandedChildren children = type->Expand(description, variables);
  if (!children) return;
  for (const auto& child : *children) Preload(registry, wanted, child, variables, depth + 1);
}

void NodeInstancing::InstantiateDescription(IAssetSource* source, const NodeDescriptionPtr& description,
                                            TransformNodeInstance& parent, const NodeVariables& variables) {
  Instantiate(source, description, parent, variables, 0);
}

void NodeInstancing::Instantiate(IAssetSource* source, const NodeDescriptionPtr& description,
                                 TransformNodeInstance& parent, const NodeVariables& variables, int depth) {
  INodeType* type = NodeTypeRegistry::Find(description);
  if (!type || TooDeep(depth, description)) return;
  // Each level has its own try, so an exception abandons this description's remaining work while
  // its siblings still get instantiated.
  try {
    Node* node = parent.FindChild(description->id);
    if (node) {
      node->SetVisible(true);
    } else {
      std::unique_ptr<Node> made = type->Create(source, description, &parent);
      if (!made) return;
      node = parent.AttachChild(std::move(made));
    }
    auto* group = dynamic_cast<TransformNodeInstance*>(node);
    if (!group) return;
    // Hide everything first; the recursion shows again the children still in the expansion. If A
    // and B exist and the variables now yield only B, A stays attached but hidden, ready for
    // reuse.
    for (const auto& child : group->Children()) child->SetVisible(false);
    const ExpandedChildren children = type->Expand(description, variables);
    if (!children) return;
    for (const auto& child : *children) Instantiate(source, child, *group, variables, depth + 1);
  } catch (const std::exception& e) {
    base::LogWarning("NodeInstancing: description " + Describe(description) + " abandoned: " + e.what());
  }
}

}  // namespace Corvanta::Player::Scene2DNodes
