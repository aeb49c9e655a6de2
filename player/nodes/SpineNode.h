#pragma once
// The skeleton node type: a skeleton of the Spine kind (skeleton text, atlas text and its page
// images) shown under a layer object of its parent. Its instance sets skins, plays or seeks
// animations on track 0 (Animate), plays numbered tracks for animation nodes (PlayTrack),
// tints its atlas materials for its layer and answers bounds hit tests. The display steps
// itself every frame; the node never calls it per frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "player/model/nodes/SpineNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/spine/SkeletonDisplay.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineNodeInstance : public Node {
 public:
  SpineNodeInstance(std::shared_ptr<const SpineNodeDescription> description, platform::GameObject* object,
                    Spine::SkeletonDisplay* display, std::vector<std::shared_ptr<platform::Material>> materials);
  ~SpineNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) override;
  // Track 0: empty clears every track; t < 0 plays looping; 0 <= t seeks to t of the animation's
  // duration and holds there (time scale 0).
  void Animate(const base::NullableString& animation, float t) override;
  bool GetBounds(platform::Bounds& bounds) override;
  bool HitTest(const platform::Vector2& point) override;
  LayerList GetLayers() override;
  void Destroy() override;

  // A skin the skeleton lacks is logged and changes nothing.
  void SetSkin(const std::string& name);
  // Plays `name` on `track`; a looping entry already playing it there is only re-tuned.
  // `weight` is accepted and not used.
  void PlayTrack(const base::NullableString& name, int track, float weight, float speed, float mix, bool loop);

  Spine::SkeletonDisplay* Display() const { return display_.Get(); }
  platform::GameObject* SkeletonObject() const { return object_.Get(); }
  // The entry Animate last set on track 0, while the state still has it.
  std::shared_ptr<Spine::TrackEntry> CurrentEntry() const { return current_.lock(); }
  const std::vector<std::shared_ptr<platform::Material>>& Materials() const { return materials_; }

 private:
  std::shared_ptr<const SpineNodeDescription> description_;
  platform::Handle<platform::GameObject> object_;
  platform::Handle<Spine::SkeletonDisplay> display_;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  std::weak_ptr<Spine::TrackEntry> current_;
  bool saturated_ = false;
};

class SpineNode : public NodeTypeComponent<SpineNodeDescription> {
 public:
  // The shader of the atlas materials (given by the scene setup).
  std::shared_ptr<const platform::Shader> _shader;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // Keep count 3 for skeleton data, the shader into the loader's slot, then [path, atlasPath].
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  // Null without a layer chain, without loaded data, or for another description class.
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
