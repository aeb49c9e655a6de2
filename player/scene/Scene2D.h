#pragma once
// The 2D stage of a chapter: its drawing layers, the camera node at the top of the runtime node
// tree, the current scene's node descriptions, and the scene objects that commands add, move,
// colour and remove.
//
// Sections:
//   1. Settings (set by the stage builder) and process-wide state (Instance, scene size, the
//      node-type registry and runtime ids, which live in the node layer and are forwarded).
//   2. The application flow's calls (static, on Instance): SetSceneSize, SetSceneLayers,
//      SetDescriptions, ScreenToWorld, RenderSceneTo.
//   3. Lookups, colour propagation and draw order.
//   4. The camera: placement, interpolation, target resolution and the camera commands
//      (Scene2DCamera.cpp).
//   5. The engine module: Apply and the object commands, tap handling (Scene2DCommands.cpp);
//      object transitions (Scene2DTransitions.cpp); preparation, state start, the frame update
//      and live description updates (Scene2DPreparation.cpp).
//
// Geometry: the scene is designed for SceneWidth × SceneHeight pixels; scene units are those
// pixels, (0, 0) the bottom-left of the view at the neutral camera, y up. Each layer's engine
// object is scaled so one scene unit is one design pixel in the main camera's view.
//
// Depth is the engine's local z, smaller being nearer: the first layer is farthest, and within
// a layer an object with a larger order is nearer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "player/model/LayerDescription.h"
#include "player/model/NodeDescription.h"
#include "player/engine/IModule.h"
#include "player/model/commands/Command.h"
#include "player/nodes/AdjustSaturation.h"
#include "player/nodes/NodeTypeRegistry.h"
#include "player/nodes/RandomSource.h"
#include "player/scene/CameraNode.h"
#include "player/scene/Placement.h"
#include "player/scene/PreparedObject.h"
#include "player/scene/SceneLayer.h"
#include "player/scene/SceneObject.h"

namespace Corvanta::Player {
class AssetCache;
class IAssetRegistry;
class IAssetSource;
class Timeline;
namespace Commands::Scene2D {
class MoveObject;
class ObjectTransition;
}  // namespace Commands::Scene2D
}  // namespace Corvanta::Player

namespace Corvanta::Player::Scene2D {

using NodeDescriptionPtr = std::shared_ptr<NodeDescription>;
using LayerDescriptionList = base::NullableList<std::shared_ptr<LayerDescription>>;
using ObjectMap = base::OrderedMap<std::string, std::unique_ptr<SceneObject>>;
using PreparedObjects = base::OrderedMap<std::string, PreparedObject>;

class Scene2D : public platform::Component, public IModule, public IInputModule {
 public:
  Scene2D();
  ~Scene2D() override;

  // ---- 1. Settings ---------------------------------------------------------------------------

  // Parent of every layer object.
  platform::Handle<platform::GameObject> _root;
  // Depth step between objects (and the depth span of one object).
  float _objectZSpacing = 1;
  // Shader of fade object transitions and the fall-back of the other shader transitions.
  std::shared_ptr<const platform::Shader> _objectFadeShader;
  // Shows the scene; also used for hit tests.
  platform::Handle<platform::Camera> _mainCamera;
  // Renders objects into textures for transitions.
  platform::Handle<platform::Camera> _imposterRenderCamera;
  // Renders the scene for RenderSceneTo.
  platform::Handle<platform::Camera> _sceneRenderCamera;

  // The first scene constructed; a later one takes over only once the stored one is gone.
  static Scene2D* Instance() { return instance_.Get(); }
  static inline std::int32_t SceneWidth = 0;
  static inline std::int32_t SceneHeight = 0;

  template <class D>
  static void RegisterNodeType(Scene2DNodes::INodeType* type) {
    Scene2DNodes::NodeTypeRegistry::RegisterNodeType<D>(type);
  }
  template <class D>
  static void UnregisterNodeType(Scene2DNodes::INodeType* type) {
    Scene2DNodes::NodeTypeRegistry::UnregisterNodeType<D>(type);
  }
  static platform::Color AdjustSaturation(const platform::Color& color, float saturation) {
    return Scene2DNodes::AdjustSaturation(color, saturation);
  }

  // Forgets Instance, the scene size, the node-type registry, the runtime ids and the scene
  // hooks (tests).
  static void ResetStatics();

  // ---- 2. The application flow's calls -------------------------------------------------------

  // Stores the size, then fits the layers of Instance.
  static void SetSceneSize(std::int32_t width, std::int32_t height);
  // Rebuilds the layers of Instance (every object is destroyed first).
  static void SetSceneLayers(const LayerDescriptionList& layers);
  // Indexes the descriptions by id (a later one of the same id wins; null elements skipped;
  // a null list clears the table). With objects on the stage they are updated to the new
  // descriptions, and onDone runs after that; otherwise the runtime ids are cleared and onDone
  // runs at once.
  static void SetDescriptions(const base::NullableList<NodeDescriptionPtr>& descriptions,
                              std::function<void()> onDone);
  // The main camera's screen-to-world conversion on Instance; the point itself without one.
  static platform::Vector2 ScreenToWorld(const platform::Vector2& screen);
  // Renders the scene once into `texture` with the scene-render camera, the layers fitted to
  // the texture's size meanwhile.
  static void RenderSceneTo(const std::shared_ptr<platform::RenderTexture>& texture);

  void BuildLayers(const LayerDescriptionList& layers);
  void FitLayersToCamera();

  // ---- 3. Lookups, colours, draw order -------------------------------------------------------

  SceneObject* FindObject(const base::NullableString& id);
  NodeDescriptionPtr FindDescription(const base::NullableString& id) const;
  // The object's root gets the layer's tint × the object's, saturation × saturation.
  void ApplyObjectColor(SceneLayer& layer, SceneObject& object);
  void ApplyObjectColor(SceneObject& object);
  void ApplyLayerColor(SceneLayer& layer);
  // Layer depths leave room for every object; objects renumbered by order, larger nearer.
  void UpdateDrawOrder();
  // Spreads the group's leaves over one spacing of depth, later leaves nearer.
  static void UpdateZORder(Scene2DNodes::TransformNodeInstance& group, float spacing);

  // ---- 4. The camera -------------------------------------------------------------------------

  void SetCameraView(float x, float y, float scale);
  void SetCameraView(const Placement& p) { SetCameraView(p.x, p.y, p.scale); }
  // Zoom interpolated in log space when the scales differ by 0.01 or more; t is not clamped.
  void LerpCameraView(float x0, float y0, float s0, float x1, float y1, float s1, float t);
  void LerpCameraView(const Placement& from, const Placement& to, float t) {
    LerpCameraView(from.x, from.y, from.scale, to.x, to.y, to.scale, t);
  }
  // The placement a camera command aims at (neutral for unknown targets and other commands).
  Placement ResolveCameraTarget(const Command& command);
  // Schedules MoveCamera (every form), CameraFollow, ShakeCamera and CameraColor on the
  // timeline; false for any other command.
  bool ScheduleCameraCommand(Timeline& timeline, const CommandPtr& command);

  // ---- 5. The engine module ------------------------------------------------------------------

  void SetActive(bool active) override;
  // Asks the registry for everything the objects the commands add can expand to.
  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  // Schedules a scene command's effect; false (nothing scheduled) for other commands and while no
  // scene is set up.
  bool Apply(Timeline& timeline, const CommandPtr& command, const std::shared_ptr<AssetCache>& cache) override;
  // Keeps the objects the state adds (hidden, pruned to what it can use), destroys the others,
  // makes the missing ones, and resets the layer colours and the camera.
  void Begin(Timeline& timeline, const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  // Refits the layers when the screen changed; updates every object.
  void UpdateModule(Timeline& timeline, float dt) override;
  bool BlocksInput() override { return false; }
  // A tap on a visible clickable object (the first in map order whose nodes it hits) jumps to
  // its target once.
  bool OnInput(int x, int y, int screenWidth, int screenHeight) override;

  // The particle command (Scene2DParticles.cpp): its bundle is asked for with ParticlesLoader
  // ([path, atlasPath]); its event starts the emitter under an object "particle_<GUID>" of its
  // own (none without a loaded bundle; an empty one on a layer the scene lacks), turned by the
  // command's degrees, drawing from `random`.
  static void RequestParticleAssets(const CommandArray& commands, IAssetRegistry& registry);
  bool ScheduleParticlesCommand(Timeline& timeline, const CommandPtr& command);
  // The video command (Scene2DVideo.cpp): its file is asked for with VideoLoader; its event
  // shows the video full height, centred, under an object "video_<GUID>" of its own.
  static void RequestVideoAssets(const CommandArray& commands, IAssetRegistry& registry);
  bool ScheduleVideoCommand(Timeline& timeline, const CommandPtr& command);
  // Makes or re-shows the nodes of a description under `parent`.
  void InstantiateDescription(IAssetSource* source, const NodeDescriptionPtr& description,
                              Scene2DNodes::TransformNodeInstance& parent, const Scene2DNodes::NodeVariables& variables);
  // Null when no scene is set up.
  std::optional<PreparedObjects> PrepareObjects(const CommandArray& commands, IAssetRegistry* registry);
  static void PreloadDescription(IAssetRegistry* registry, Scene2DNodes::RuntimeIdSet* wanted,
                                 const NodeDescriptionPtr& description, const Scene2DNodes::NodeVariables& variables);
  // Brings the objects to the current description table: in place where PartialUpdate can,
  // else rebuilt once their assets are loaded (the engine paused meanwhile, if it was playing).
  void LiveUpdateDescriptions(std::function<void()> onFinish);
  // Applies the change from `before` to `after` to `node` in place; false when it cannot.
  static bool PartialUpdate(Scene2DNodes::Node* node, const NodeDescriptionPtr& before, const NodeDescriptionPtr& after);
  // Same class and every stored member equal (through the type registry).
  static bool IsEqual(const NodeDescriptionPtr& a, const NodeDescriptionPtr& b);
  // The placement a move command aims at.
  Placement ResolveObjectTarget(const Command& command);
  // A new material with the shader of that name (looked up once, null remembered); null when
  // there is none.
  std::shared_ptr<platform::Material> CreateMaterial(const std::string& shaderName);
  // Offsets the object from its place by its size and the given distance along a direction.
  void PopObject(SceneObject& object, float dirX, float dirY, float offX, float offY);

  // ---- State ---------------------------------------------------------------------------------

  // The objects; null until the first state begins.
  std::optional<ObjectMap> objects;
  Placement cameraState;
  std::optional<std::unordered_map<std::string, NodeDescriptionPtr>> descriptions;
  LayerDescriptionList layerDescriptions;
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
  std::shared_ptr<AssetCache> resources;
  // The random source of camera shakes and particle commands (tests seed it).
  Scene2DNodes::RandomSource random;
  // Shaders found by name for object transitions; created on first use.
  std::optional<std::unordered_map<std::string, std::shared_ptr<const platform::Shader>>> shaders;

  const SceneLayerList& layers() const { return *layers_; }
  CameraNode* cameraNode() const { return cameraNode_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ScheduleObjectCommand(Timeline& timeline, const CommandPtr& command);
  void ScheduleMove(Timeline& timeline, const std::shared_ptr<Commands::Scene2D::MoveObject>& move);
  void ScheduleTransition(Timeline& timeline, const std::shared_ptr<Commands::Scene2D::ObjectTransition>& transition);
  float ScenePixelsPerUnit() const;

  static inline platform::Handle<Scene2D> instance_;

  // The shared list the camera node reads.
  std::shared_ptr<SceneLayerList> layers_ = std::make_shared<SceneLayerList>();
  std::unique_ptr<CameraNode> cameraNode_;
};

}  // namespace Corvanta::Player::Scene2D
