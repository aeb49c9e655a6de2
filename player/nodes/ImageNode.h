#pragma once
// The image node type: one texture as an axis-aligned quad of a given size in a scene layer,
// tinted and composited with one of fourteen blend modes (a keyword of the sprite shader plus
// the blend factors, and for five modes a second pass drawn by a child object "<id>_add_blend").
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class ImageNodeInstance : public Node {
 public:
  ImageNodeInstance(std::shared_ptr<const ImageNodeDescription> description, platform::GameObject* quad);
  ~ImageNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  // Only for the description's layer: every material takes tint × the description's colour at
  // that saturation (keeping its own alpha) and "_Saturation"; "SATURATION" is switched on the
  // first time the saturation is not 1 and never off again.
  void SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) override;
  // The quad's world bounds; true while the quad is active in the hierarchy.
  bool GetBounds(platform::Bounds& bounds) override;
  // Inside the quad and over a texel whose alpha is not 0 (always, for the white texture).
  bool HitTest(const platform::Vector2& point) override;
  LayerList GetLayers() override;
  void Destroy() override;

  // The quad's material, then each direct child's (built once).
  const std::vector<std::shared_ptr<platform::Material>>& GetMaterials();
  // New materials with `shader` for the quad and its children, taking the old ones' keywords
  // and blend codes (not their colours or other values).
  void ReplaceShader(const std::shared_ptr<const platform::Shader>& shader);

  platform::GameObject* quad() const { return quad_.Get(); }
  const ImageNodeDescription& description() const { return *description_; }
  bool saturationEnabled() const { return saturationEnabled_; }

 private:
  std::shared_ptr<const ImageNodeDescription> description_;
  platform::Handle<platform::GameObject> quad_;
  std::optional<std::vector<std::shared_ptr<platform::Material>>> materials_;
  bool saturationEnabled_ = false;
};

class ImageNode : public NodeTypeComponent<ImageNodeDescription> {
 public:
  // How many of the most recently used textures stay loaded into the next state.
  static constexpr int kTextureKeepCount = 3;

  // The sprite shader of the materials.
  std::shared_ptr<const platform::Shader> _shader;
  // How far in front of the quad the second pass sits.
  float _blendZOffset = 0.001f;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  // Null without a layer chain or when the texture is not loaded.
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
  // Creates the instance itself (the scroll node uses it with its own descriptions).
  std::unique_ptr<ImageNodeInstance> CreateInstance(IAssetSource* assets, const NodeDescriptionPtr& description,
                                                    TransformNodeInstance* parent);
};

// The keyword and blend codes of a mode's materials (the second only for the two-pass modes).
struct BlendSetup {
  const char* keyword = nullptr;  // none for Normal and LinearDodge
  int src = 0, dst = 0, op = 0;
};
struct BlendModeSetup {
  BlendSetup first;
  bool twoPass = false;
  BlendSetup second;
};
// Null for a value outside the enumeration.
const BlendModeSetup* FindBlendModeSetup(BlendMode mode);

}  // namespace Corvanta::Player::Scene2DNodes
