#pragma once
// A flip-book of arbitrary nodes: frames shown one at a time for their delays, once or in a
// loop (SequenceNode::Description with its Frame records).
#include <memory>
#include <vector>

#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

class SequenceFrame {
 public:
  std::shared_ptr<Scene2D::NodeDescription> node;
  // Seconds.
  float delay = 0;

  static void Describe(base::TypeBuilder<SequenceFrame>& t) {
    t.Name(TypeNames::SequenceFrame);
    t.Field("node", &SequenceFrame::node).Field("delay", &SequenceFrame::delay);
  }
};

class SequenceNodeDescription : public Scene2D::NodeDescription {
 public:
  using Frame = SequenceFrame;

  base::NullableList<std::shared_ptr<SequenceFrame>> frames = std::vector<std::shared_ptr<SequenceFrame>>{};
  bool loop = true;

  void AddFrame(std::shared_ptr<Scene2D::NodeDescription> node, float delay) {
    if (!frames) frames.emplace();
    auto frame = std::make_shared<SequenceFrame>();
    frame->node = std::move(node);
    frame->delay = delay;
    frames->push_back(std::move(frame));
  }

  static void Describe(base::TypeBuilder<SequenceNodeDescription>& t) {
    t.Name(TypeNames::SequenceNode).Base<Scene2D::NodeDescription>();
    t.Field("frames", &SequenceNodeDescription::frames).Field("loop", &SequenceNodeDescription::loop);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
