/*
 * Plays a list of frames by showing one child at a time. Expand supplies the frames' nodes for
 * instancing under the node that Create makes, and AttachChild hides each as it arrives. Update
 * then walks the same frame list, finds the frame holding the current time and shows its child by
 * id.
 */
#include "player/nodes/SequenceNode.h"

#include <cmath>

namespace Corvanta::Player::Scene2DNodes {

SequenceNodeInstance::SequenceNodeInstance(const base::NullableString& id, TransformNodeInstance* parent,
                                           std::shared_ptr<const SequenceNodeDescription> description)
    : TransformNodeInstance(id, parent), description_(std::move(description)), loop_(description_->loop) {
  // Null frames add no time here and are skipped in Update, so both agree on the length.
  if (description_->frames)
    for (const auto& frame : *description_->frames)
      if (frame) total_ += frame->delay;
  SetVisible(true);
}

Node* SequenceNodeInstance::AttachChild(std::unique_ptr<Node> node) {
  Node* attached = TransformNodeInstance::AttachChild(std::move(node));
  if (attached) attached->SetVisible(false);
  return attached;
}

void SequenceNodeInstance::SetVisible(bool visible) {
  TransformNodeInstance::SetVisible(visible);
  // Hiding rewinds as well as showing, while a loop keeps its place.
  if (!loop_) time_ = 0;
}

void SequenceNodeInstance::Update(float dt) {
  time_ += dt;
  // Wraps the time into the loop: a total of 1.5 and a time of 3.2 give 3.2 - 1.5 * 2 = 0.2. The
  // threshold keeps a total near zero out of the division.
  if (loop_) time_ = total_ < 0.001f ? 0 : time_ - total_ * std::floor(time_ / total_);
  for (const auto& child : Children()) child->SetVisible(false);
  if (!description_->frames) return;
  float start = 0;
  for (const auto& frame : *description_->frames) {
    if (!frame) continue;
    // The end is excluded: delays 0.5 and 1 cover [0, 0.5) and [0.5, 1.5), so time 0.5 shows the
    // second frame, and a delay of 0 never shows.
    if (start <= time_ && time_ < start + frame->delay) {
      // A frame with no node or no matching child still uses up its delay, with nothing shown.
      if (frame->node)
        if (Node* child = FindChild(frame->node->id)) child->SetVisible(true);
      return;
    }
    start += frame->delay;
  }
}

ExpandedChildren SequenceNode::Expand(const NodeDescriptionPtr& description, const NodeVariables&) {
  auto* d = dynamic_cast<const SequenceNodeDescription*>(description.get());
  if (!d || !d->frames) return nullptr;
  auto nodes = std::make_shared<NodeDescriptionList>();
  for (const auto& frame : *d->frames)
    if (frame && frame->node) nodes->push_back(frame->node);
  return nodes;
}

std::unique_ptr<Node> SequenceNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                           TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const SequenceNodeDescription>(description);
  if (!d) return nullptr;
  return std::make_unique<SequenceNodeInstance>(d->id, parent, std::move(d));
}

}  // namespace Corvanta::Player::Scene2DNodes
