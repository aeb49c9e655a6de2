#pragma once
// The DragonBones armature node type: loads skeleton and atlas JSON with their textures
// (DragonbonesLoader), builds the armature under a layer object, draws one mesh object per
// visible slot, plays and seeks animations, switches slot displays and skins on request, tints
// its materials per layer, answers bounds and pixel hit tests, and lets the reader drag the bones
// its description names, which spring back when let go.
//
// Sections: loaded data and loader, runtime node, node type.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/media/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "player/data/AssetLoader.h"
#include "player/data/LruCache.h"
#include "player/model/nodes/DragonbonesNodeDescriptions.h"
#include "player/nodes/Node.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"
#include "player/nodes/dragonbones/Armature.h"

namespace Corvanta::Player::Scene2DNodes {

// --- loaded data and loader -----------------------------------------------------------------

using JsonPtr = std::shared_ptr<const nlohmann::json>;

// The skeleton JSON and its atlases (JSON with its texture), in the order the textures loaded.
struct DragonBonesAsset {
  JsonPtr armature;
  std::vector<std::pair<JsonPtr, std::shared_ptr<platform::Texture>>> atlases;
};

// keys[0]: the skeleton path ("..._ske.json"); keys[1...]: atlas paths, or none (or an empty
// first one) to use the atlas named like the skeleton ("..._tex.json").
class DragonbonesLoader : public TypedAssetLoader<DragonBonesAsset> {
 public:
  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
  void Unload() override;

  // The texture path of a derived atlas: "Resources" and what comes before it cut, the atlas's
  // folder put before the image name, its extension replaced by ".png".
  static std::string DerivedTexturePath(const std::string& atlasPath, const std::string& imageName);
  // Null for empty text; text that is not a JSON object is logged as "JSON parse exception ".
  static JsonPtr ParseJson(const std::string& text);
  // The parsed-JSON caches (8 skeletons, 32 atlases), emptied when the provider changes.
  static LruCache<JsonPtr>& SkeletonCache();
  static LruCache<JsonPtr>& AtlasCache();
  static void ResetCaches();

 private:
  void LoadAtlas(const std::string& atlasPath, const JsonPtr& atlas, bool derived);
  void AtlasDone();
  std::shared_ptr<DragonBonesAsset> building_;
  int pending_ = 0;
  std::function<void()> onComplete_;
};

// --- runtime node ---------------------------------------------------------------------------

class DragonbonesNodeInstance : public Node {
 public:
  struct InteractiveBone {
    DragonBones::Bone* bone = nullptr;
    float vx = 0, vy = 0, vr = 0;
    float stepTime = 0;
    DragonbonesInteraction interaction;
    int pointerId = -1;
    platform::Vector2 last;
  };

  DragonbonesNodeInstance(const base::NullableString& id, std::shared_ptr<DragonBones::Armature> armature,
                          platform::Handle<platform::GameObject> object,
                          std::vector<std::shared_ptr<platform::Material>> materials, base::NullableString layer);
  ~DragonbonesNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool on) override;
  void SetLayerColor(const std::string& layer, const platform::Color& colour, float saturation) override;
  void Animate(const base::NullableString& name, float t) override;
  bool GetBounds(platform::Bounds& bounds) override;
  bool HitTest(const platform::Vector2& point) override;
  LayerList GetLayers() override;
  void Update(float dt) override;
  void Destroy() override;

  void SetLayer(int renderLayer);
  void SetSlotDisplay(const std::string& slot, const base::NullableString& display);
  // Slot name -> display names of the default skin; null when the data has no default skin.
  const std::map<std::string, std::vector<std::string>>* GetSlotDisplayNames();
  void ReplaceSkin(const std::shared_ptr<DragonBonesAsset>& data);

  // Pointer handling (screen pixels), also driven by Update from the frame's input.
  void TouchStart(int pointerId, const platform::Vector2& screen);
  void TouchMove(InteractiveBone& bone, const platform::Vector2& screen);
  void AddInteraction(const DragonbonesInteraction& interaction);

  DragonBones::Armature* armature() { return armature_.get(); }
  platform::GameObject* armatureObject() { return object_; }
  const base::NullableString& layerName() const { return layer_; }
  std::vector<InteractiveBone>& interactiveBones() { return bones_; }
  const std::vector<std::shared_ptr<platform::Material>>& materials() const { return materials_; }
  DragonBones::AnimationState* currentState() { return state_; }

 private:
  void Refresh();  // re-poses nothing; rebuilds the slot meshes from the current pose
  void AdvanceAndRefresh(float seconds);
  platform::Vector2 PointerInArmature(const platform::Vector2& screen);

  std::shared_ptr<DragonBones::Armature> armature_;
  platform::Handle<platform::GameObject> object_;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  base::NullableString layer_;
  DragonBones::AnimationState* state_ = nullptr;
  std::optional<std::map<std::string, std::vector<std::string>>> displayNames_;
  bool displayNamesBuilt_ = false;
  bool saturation_ = false;
  bool pending_ = false;
  std::vector<std::pair<std::string, base::NullableString>> pendingDisplays_;
  std::vector<InteractiveBone> bones_;
  std::vector<platform::Handle<platform::GameObject>> slotObjects_;
  std::vector<std::shared_ptr<platform::Mesh>> meshes_;
  std::vector<std::shared_ptr<const DragonBonesAsset>> skins_;
};

// --- node type ------------------------------------------------------------------------------

class DragonbonesNode : public NodeTypeComponent<DragonbonesNodeDescription> {
 public:
  // The shader of every atlas material (null: the unlit texture shader).
  std::shared_ptr<const platform::Shader> _shader;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;

  // Materials for the atlases of `asset`, added to `factory` as atlas data named `name`.
  static std::vector<std::shared_ptr<platform::Material>> CreateAtlasMaterials(
      DragonBones::Factory& factory, const std::string& name, const std::shared_ptr<const platform::Shader>& shader,
      const DragonBonesAsset& asset);
  // The runtime's shared clock and factory.
  static DragonBones::WorldClock& Clock();
  static DragonBones::Factory& SharedFactory();
  // Desktop builds follow the mouse; touch devices the fingers (tests switch).
  static void SetTouchInput(bool touch);
  static bool TouchInput();
};

}  // namespace Corvanta::Player::Scene2DNodes
