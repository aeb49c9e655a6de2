/*
 * Creates the object tree of a stage and wires its components together, returning handles to the
 * main parts. Layers and camera masks decide what each camera sees: the screen gets scene and
 * overlays, while captures get one layer each. The order matters in several places: shaders are
 * registered before they are looked up by name, the overlay parent gets its layer before the
 * transitions are created, and the cameras exist before the Scene2D component is given them.
 */
#include "player/scene/StageBuilder.h"

#include "platform/video/NativeVideoPlayerFront.h"
#include "player/model/nodes/NodeDescriptionTypes.h"
#include "player/nodes/AnchorNode.h"
#include "player/nodes/AnimationNode.h"
#include "player/nodes/BreathNode.h"
#include "player/nodes/CameraAlphaNode.h"
#include "player/nodes/ImageNode.h"
#include "player/nodes/ImageScrollNode.h"
#include "player/nodes/ImageShaders.h"
#include "player/nodes/ParticlesNode.h"
#include "player/nodes/SequenceNode.h"
#include "player/nodes/SkeletonShader.h"
#include "player/nodes/SpineNode.h"
#include "player/nodes/SpineSkinNode.h"
#include "player/nodes/TextNode.h"
#include "player/nodes/TransformNode.h"
#include "player/nodes/VariantsNode.h"
#include "player/nodes/VideoNode.h"
#include "player/nodes/VideoShader.h"
#include "player/nodes/dragonbones/DragonbonesNode.h"
#include "player/nodes/dragonbones/DragonbonesSubNodes.h"
#include "player/nodes/particles/ParticleShader.h"
#include "player/scene/TransitionShaders.h"

namespace Corvanta::Player::Scene2D {

namespace {

// Turns a layer number into its culling-mask bit: the scene layer 8 gives 256 and the overlay
// layer 10 gives 1024, so the main camera's mask is 1280. The layer must lie in 0..31, or the
// shift is undefined.
constexpr std::uint32_t Bit(int layer) { return 1u << layer; }

// All three cameras get the same position and orthographic size, so a picture taken by one lines
// up with what the main camera shows. They differ in mask and clear colour, and callers switch off
// those that must not render with the frame.
platform::Camera* MakeCamera(const char* name, platform::GameObject* parent, const StageSettings& settings,
                             std::uint32_t mask, platform::Color clear) {
  platform::GameObject* object = platform::GameObject::Create(name, parent);
  object->transform().localPosition = settings.cameraPosition;
  platform::Camera* camera = object->AddComponent<platform::Camera>();
  camera->orthographicSize = settings.orthographicSize;
  camera->cullingMask = mask;
  camera->clearFlags = platform::CameraClearFlags::SolidColor;
  camera->backgroundColor = clear;
  return camera;
}

}  // namespace

Stage StageBuilder::Build(const StageSettings& settings) {
  // The records the stage plays with must be known by name and class (scene data, equality).
  Scene2DNodes::RegisterNodeDescriptionTypes();
  Stage stage;
  platform::GameObject* top = platform::GameObject::Create("Stage");
  stage.object = top;

  platform::GameObject* root = platform::GameObject::Create("Scene Root", top);
  // Has to be a layer that the main and scene-render cameras include in their masks.
  root->SetLayer(StageLayers::Scene);
  stage.root = root;

  // The main camera shows the scene and the transition overlays; it is the one camera that
  // renders with the frame. The other two render only when asked.
  stage.mainCamera = MakeCamera("Main Camera", top, settings, Bit(StageLayers::Scene) | Bit(StageLayers::Overlay),
                                settings.background);
  platform::Camera* imposter =
      MakeCamera("Imposter Camera", top, settings, Bit(StageLayers::Imposter), platform::Color::Clear());
  // Left enabled, it would render along with the main camera at every frame.
  imposter->SetEnabled(false);
  // What the imposter camera renders is its own object's layer: objects are moved there while
  // they are captured.
  imposter->gameObject().SetLayer(StageLayers::Imposter);
  stage.imposterCamera = imposter;
  // Its mask is the scene bit alone, 256, so a transition's overlay does not end up in the very
  // still it is showing. It clears to the same background as the main camera; otherwise empty
  // areas would change colour when the still replaces the live view.
  platform::Camera* sceneRender =
      MakeCamera("Scene Render Camera", top, settings, Bit(StageLayers::Scene), settings.background);
  sceneRender->SetEnabled(false);
  stage.sceneRenderCamera = sceneRender;

  platform::GameObject* overlays = platform::GameObject::Create("Overlays", top);
  // Must come before SceneTransitions::Create below, which copies this layer to each overlay as it
  // makes them. Set later, the overlays would stay on the parent's earlier layer.
  overlays->SetLayer(StageLayers::Overlay);
  stage.overlays = overlays;

  platform::GameObject* sceneObject = platform::GameObject::Create("Scene2D", top);
  Scene2D* scene = sceneObject->AddComponent<Scene2D>();
  scene->_root = root;
  scene->_objectZSpacing = 1;
  // Registration comes first because the next line finds the object-fade shader by name.
  RegisterTransitionShaders();
  scene->_objectFadeShader = platform::Shader::Find(kObjectFadeShader);
  scene->_mainCamera = stage.mainCamera;
  scene->_imposterRenderCamera = stage.imposterCamera;
  scene->_sceneRenderCamera = stage.sceneRenderCamera;
  stage.scene = scene;
  // The module's own object goes directly under the stage object, apart from the overlays, since
  // Begin deactivates every child of the overlay parent.
  stage.transitions = SceneTransitions::Create(top, overlays, scene);

  // One object carries all the node type components. Settings that a type needs are assigned right
  // after it is added.
  platform::GameObject* types = platform::GameObject::Create("Node Types", top);
  types->AddComponent<Scene2DNodes::TransformNode>();
  types->AddComponent<Scene2DNodes::TextNode>();
  types->AddComponent<Scene2DNodes::AnchorNode>();
  // Skeleton atlases draw with the skeleton shader, which follows the layer's saturation.
  Scene2DNodes::RegisterSkeletonShader();
  // Looked up once and shared by the Spine and Dragonbones nodes, so both kinds of skeleton draw
  // with the same shader.
  const auto skeletonShader = platform::Shader::Find(Scene2DNodes::kSkeletonShader);
  types->AddComponent<Scene2DNodes::SpineNode>()->_shader = skeletonShader;
  types->AddComponent<Scene2DNodes::SpineSkinNode>();
  types->AddComponent<Scene2DNodes::AnimationNode>();
  types->AddComponent<Scene2DNodes::DragonbonesNode>()->_shader = skeletonShader;
  types->AddComponent<Scene2DNodes::DragonbonesSkinNode>();
  types->AddComponent<Scene2DNodes::DragonbonesVariantsNode>();
  types->AddComponent<Scene2DNodes::DragonbonesTagsNode>();
  types->AddComponent<Scene2DNodes::DragonbonesAnchorNode>();
  // Comes before the sprite and image-scroll lookups that follow.
  Scene2DNodes::RegisterImageShaders();
  Scene2DNodes::ImageNode* image = types->AddComponent<Scene2DNodes::ImageNode>();
  image->_shader = platform::Shader::Find(Scene2DNodes::kSpriteShader);
  image->_blendZOffset = 0.001f;
  Scene2DNodes::ImageScrollNode* scroll = types->AddComponent<Scene2DNodes::ImageScrollNode>();
  scroll->_shader = platform::Shader::Find(Scene2DNodes::kImageScrollShader);
  // The scroll node refers to the image node, which therefore has to be added before it.
  scroll->_imageNode = image;
  types->AddComponent<Scene2DNodes::SequenceNode>();
  types->AddComponent<Scene2DNodes::VariantsNode>();
  Scene2DNodes::Legacy::BreathNode* breath = types->AddComponent<Scene2DNodes::Legacy::BreathNode>();
  breath->_shader = platform::Shader::Find(Scene2DNodes::kBreathShader);
  types->AddComponent<Scene2DNodes::Legacy::CameraAlphaNode>();
  // Video nodes play through the platform's video player.
  platform::NativeVideoPlayerFront::Install();
  // Must precede the lookup of the video shader two lines down.
  Scene2DNodes::RegisterVideoShader();
  Scene2DNodes::VideoNode* video = types->AddComponent<Scene2DNodes::VideoNode>();
  video->_shader = platform::Shader::Find(Scene2DNodes::kVideoShader);
  Particles::RegisterParticleShader();
  types->AddComponent<Scene2DNodes::ParticlesNode>();
  stage.nodeTypes = types;

  platform::GameObject* audio = platform::GameObject::Create("Audio", top);
  stage.audio = Audio::AddTo(*audio);

  // Sits on the stage object itself rather than on a child, unlike the other components added
  // here.
  stage.platformComponent = top->AddComponent<Platform>();
  return stage;
}

}  // namespace Corvanta::Player::Scene2D
