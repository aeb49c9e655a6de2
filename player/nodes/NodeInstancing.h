#pragma once
// The two walks of a description tree through the node-type registry that the scene runs:
// preloading (every description a tree can expand to, with its runtime id and asset requests)
// and instancing (making or re-showing the nodes of a tree under a parent group).
//
// Descriptions of classes with no registered node type are skipped with their subtrees. An
// exception from a node type abandons the description concerned (logged); the rest goes on.
// Trees nested deeper than kMaxDepth are cut there (logged), so a cyclic or hostile tree cannot
// exhaust the stack.
#include "player/nodes/INodeType.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class NodeInstancing {
 public:
  static constexpr int kMaxDepth = 1000;

  // For the description and, depth first, every child its node type expands it to with
  // `variables`: its runtime id is created and added to `wanted` (when given), then its node
  // type's Preload runs (when a registry is given).
  static void PreloadDescription(IAssetRegistry* registry, RuntimeIdSet* wanted,
                                 const NodeDescriptionPtr& description, const NodeVariables& variables);

  // A direct child of `parent` with the description's id is shown again; otherwise the node
  // type's Create makes the node and it is attached to `parent`. A group then hides every
  // child it has and instances each description of its expansion under itself, in order.
  static void InstantiateDescription(IAssetSource* source, const NodeDescriptionPtr& description,
                                     TransformNodeInstance& parent, const NodeVariables& variables);

 private:
  static void Preload(IAssetRegistry* registry, RuntimeIdSet* wanted, const NodeDescriptionPtr& description,
                      const NodeVariables& variables, int depth);
  static void Instantiate(IAssetSource* source, const NodeDescriptionPtr& description,
                          TransformNodeInstance& parent, const NodeVariables& variables, int depth);
};

}  // namespace Corvanta::Player::Scene2DNodes
