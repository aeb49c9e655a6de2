#pragma once
// The text node type: one line of text in a scene layer, optionally following a story variable.
// The text keeps its on-screen size whatever scale its layer carries: its local scale undoes
// the scale of the scene layer's root.
#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"
#include "player/model/nodes/TextNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class TextNodeInstance : public Node {
 public:
  TextNodeInstance(std::shared_ptr<const TextNodeDescription> description, platform::TextMesh* mesh);
  ~TextNodeInstance() override;

  // The text object's depth; x and y stay.
  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  // Only for the description's layer: tint × the description's colour at that saturation (the
  // alpha is the tint's).
  void SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) override;
  // With a bound variable: its value, or "" when it is missing or null.
  void SetVariables(const NodeVariables& variables) override;
  // The text's world bounds; true while the text object is active in the hierarchy.
  bool GetBounds(platform::Bounds& bounds) override;
  bool HitTest(const platform::Vector2& point) override;
  void Destroy() override;

  platform::TextMesh* textMesh() const { return mesh_.Get(); }

 private:
  std::shared_ptr<const TextNodeDescription> description_;
  platform::Handle<platform::TextMesh> mesh_;
};

class TextNode : public NodeTypeComponent<TextNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  // Null for a font size below 1 or a layer without a chain up to the scene.
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
