#pragma once
// The sequence node type: a flip-book of arbitrary nodes. Each frame's node is a child of the
// sequence group; the children are shown one at a time, each for its frame's delay, once or in
// a loop. Showing or hiding a one-shot sequence starts it again.
#include <memory>

#include "player/model/nodes/SequenceNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class SequenceNodeInstance : public TransformNodeInstance {
 public:
  SequenceNodeInstance(const base::NullableString& id, TransformNodeInstance* parent,
                       std::shared_ptr<const SequenceNodeDescription> description);

  // Attaches the child hidden: every frame starts hidden.
  Node* AttachChild(std::unique_ptr<Node> node) override;
  // A one-shot sequence starts again from its first frame.
  void SetVisible(bool visible) override;
  // Advances the time and shows the frame it falls in (none past the end of a one-shot
  // sequence). The children's own Update is not driven from here.
  void Update(float dt) override;

  float time() const { return time_; }
  float total() const { return total_; }

 private:
  std::shared_ptr<const SequenceNodeDescription> description_;
  bool loop_;
  float total_ = 0;
  float time_ = 0;
};

class SequenceNode : public NodeTypeComponent<SequenceNodeDescription> {
 public:
  // The frames' nodes in frame order.
  ExpandedChildren Expand(const NodeDescriptionPtr& description, const NodeVariables& variables) override;
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
