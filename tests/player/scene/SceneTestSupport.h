#pragma once
// Pieces shared by the scene tests: a fixture that builds the stage on a fresh App with a
// 1920 × 1080 scene on a 1920 × 1080 screen, a quad node type whose colour follows its layer's
// tint (to see colours in pictures and in a log), and helpers to add objects and layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "player/data/AssetCache.h"
#include "platform/render/SpriteRenderer.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/LayerDescription.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/nodes/AdjustSaturation.h"
#include "player/nodes/NodeInstancing.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/RuntimeIds.h"
#include "player/scene/Scene2D.h"
#include "player/scene/StageBuilder.h"
#include "support/ChapterBuilder.h"
#include "support/RenderTestSupport.h"

namespace scenetest {

using namespace Corvanta::Player::Scene2D;
namespace Nodes = Corvanta::Player::Scene2DNodes;
using Log = std::vector<std::string>;

// A solid quad of w × h scene units at (x, y) in one layer; SetLayerColor tints it with
// tint × AdjustSaturation(colour, saturation) and logs the call.
class QuadDescription : public NodeDescription {
 public:
  base::NullableString layer;
  float x = 0, y = 0, w = 10, h = 10;
  float r = 1, g = 1, b = 1, a = 1;
  platform::Color color() const { return {r, g, b, a}; }

  static void Describe(base::TypeBuilder<QuadDescription>& t) {
    t.Name("Corvanta.Tests.QuadDescription").Base<NodeDescription>();
    t.Field("layer", &QuadDescription::layer)
        .Field("x", &QuadDescription::x)
        .Field("y", &QuadDescription::y)
        .Field("w", &QuadDescription::w)
        .Field("h", &QuadDescription::h)
        .Field("r", &QuadDescription::r)
        .Field("g", &QuadDescription::g)
        .Field("b", &QuadDescription::b)
        .Field("a", &QuadDescription::a);
  }
};

class QuadNode : public Nodes::Node {
 public:
  QuadNode(const QuadDescription& d, platform::SpriteRenderer* renderer, Log* log)
      : Node(d.id), description(d), renderer(renderer), log(log) {}
  void SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) override {
    if (!description.layer || layer != *description.layer) return;
    const platform::Color c = tint * Nodes::AdjustSaturation({description.r, description.g, description.b, 1}, saturation);
    if (auto* r = renderer.Get()) r->color = c;
    if (log) log->push_back(base::OrEmpty(description.id) + " " + layer + " " + std::to_string(c.r) + " " +
                            std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a));
  }
  void SetVisible(bool v) override {
    if (auto* r = renderer.Get()) r->gameObject().SetActive(v);
  }
  void SetDepth(float z) override {
    if (auto* r = renderer.Get()) r->transform().localPosition.z = z;
  }
  bool GetBounds(platform::Bounds& b) override {
    auto* r = renderer.Get();
    b = r ? r->bounds() : platform::Bounds{};
    return r && r->gameObject().activeInHierarchy();
  }
  bool HitTest(const platform::Vector2& p) override {
    platform::Bounds b;
    return GetBounds(b) && b.Contains({p.x, p.y, b.center.z});
  }
  Nodes::LayerList GetLayers() override {
    return description.layer ? Nodes::LayerList(std::vector<std::string>{*description.layer}) : std::nullopt;
  }
  void Destroy() override {
    if (auto* r = renderer.Get()) platform::Destroy(&r->gameObject());
  }
  QuadDescription description;
  platform::Handle<platform::SpriteRenderer> renderer;
  Log* log;
};

class QuadNodeType : public Nodes::NodeTypeComponent<QuadDescription> {
 public:
  Log* log = nullptr;
  Nodes::ExpandedChildren Expand(const Nodes::NodeDescriptionPtr&, const Nodes::NodeVariables&) override { return nullptr; }
  void Preload(Corvanta::Player::IAssetRegistry&, const Nodes::NodeDescriptionPtr&) override {}
  std::unique_ptr<Nodes::Node> Create(Corvanta::Player::IAssetSource*, const Nodes::NodeDescriptionPtr& description,
                                      Nodes::TransformNodeInstance* parent) override {
    auto* d = dynamic_cast<const QuadDescription*>(description.get());
    if (!d || !parent) return nullptr;
    platform::Transform* t = parent->GetOrAdd(d->layer);
    if (!t) return nullptr;
    platform::GameObject* o = platform::GameObject::Create(base::OrEmpty(d->id), &t->gameObject());
    o->SetLayer(t->gameObject().layer());
    platform::SpriteRenderer* r = o->AddComponent<platform::SpriteRenderer>();
    r->SetSprite(platform::Sprite::Whole(platform::Texture::White(), {0, 0}, 4));  // 1 × 1 unit
    r->SetMaterial(platform::testing::UnlitMaterial());
    r->color = d->color();
    o->transform().localPosition = {d->x, d->y, 0};
    o->transform().localScale = {d->w, d->h, 1};
    return std::make_unique<QuadNode>(*d, r, log);
  }
};

inline std::shared_ptr<QuadDescription> Quad(const std::string& id, const std::string& layer, float x, float y, float w,
                                             float h, platform::Color color = platform::Color::White()) {
  auto d = std::make_shared<QuadDescription>();
  d->id = id;
  d->layer = layer;
  d->x = x;
  d->y = y;
  d->w = w;
  d->h = h;
  d->r = color.r;
  d->g = color.g;
  d->b = color.b;
  d->a = color.a;
  return d;
}

// A group "hero" holding one anchor in the front layer at (x, y), scale 2.
inline std::shared_ptr<Nodes::TransformNodeDescription> Hero(const std::string& anchorId, float x, float y) {
  auto anchor = std::make_shared<Nodes::AnchorNodeDescription>();
  anchor->id = anchorId;
  anchor->layer = "front";
  anchor->x = x;
  anchor->y = y;
  anchor->scale = 2;
  auto group = std::make_shared<Nodes::TransformNodeDescription>();
  group->id = "hero";
  group->AddChild(anchor);
  return group;
}

template <class T>
std::shared_ptr<T> Command(const std::string& id, float start = 0) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = start;
  return c;
}

// An AddObject of `description` as object `object`.
inline std::shared_ptr<Corvanta::Player::Commands::Scene2D::AddObject> Add(const std::string& id, const std::string& object,
                                                                          const std::string& description, float start = 0) {
  auto c = Command<Corvanta::Player::Commands::Scene2D::AddObject>(id, start);
  c->objectID = object;
  c->descriptionID = description;
  return c;
}

// Steps at 60 frames per second until the timeline reaches its segment's end, calling
// `eachFrame` after every step.
inline void Play(Corvanta::Player::Timeline& t, float seconds, const std::function<void()>& eachFrame = {}) {
  const int cap = static_cast<int>(seconds * 60) + 10;
  for (int i = 0; i < cap && (t.notStarted() || t.time() < t.SegmentEnd()); ++i) {
    t.Step(1.0f / 60);
    if (eachFrame) eachFrame();
  }
}

inline std::shared_ptr<LayerDescription> Layer(const std::string& name, float influence = 1) {
  auto d = std::make_shared<LayerDescription>();
  d->name = name;
  d->influence = influence;
  return d;
}

class SceneTest : public platform::testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Corvanta::Player::Engine::ResetStatics();
    Scene2D::ResetStatics();
    platform::Screen::SetResolution(1920, 1080);
    stage = StageBuilder::Build();
    base::TypeRegistry::Global().Register<QuadDescription>();
    scene = stage.scene;
    quads = stage.nodeTypes.Get()->AddComponent<QuadNodeType>();
    quads->log = &colorLog;
  }
  void TearDown() override {
    if (cache) cache->UnloadAll();
    cache.reset();
    RenderTest::TearDown();
    Scene2D::ResetStatics();
    Corvanta::Player::Engine::ResetStatics();
  }

  // Size, layers and descriptions, as the application flow sets them.
  void SetUpScene(std::vector<std::shared_ptr<LayerDescription>> layers,
                  std::vector<std::shared_ptr<NodeDescription>> descriptions = {}, int w = 1920, int h = 1080) {
    Scene2D::SetSceneSize(w, h);
    Scene2D::SetSceneLayers(std::move(layers));
    Scene2D::SetDescriptions(std::move(descriptions), nullptr);
    if (!scene->objects) scene->objects.emplace();
  }

  // A visible object made from a description of the table (as AddObject does it).
  SceneObject* AddObject(const std::string& id, const std::string& descriptionId) {
    if (!scene->objects) scene->objects.emplace();
    auto& slot = scene->objects->Set(id, std::make_unique<SceneObject>(id, scene->cameraNode()));
    slot->description = scene->FindDescription(descriptionId);
    slot->order = static_cast<std::int32_t>(scene->objects->size());
    scene->UpdateDrawOrder();
    Nodes::NodeInstancing::InstantiateDescription(nullptr, slot->description, *slot->root, slot->variables);
    Scene2D::UpdateZORder(*slot->root, scene->_objectZSpacing);
    scene->ApplyObjectColor(*slot);
    return slot.get();
  }

  // Prepares the commands with a new cache (kept in `cache`), loads it, begins a new timeline
  // and applies every command to it (each must be taken), as the engine does for a state.
  std::shared_ptr<Corvanta::Player::Timeline> PrepareAndSchedule(const std::vector<Corvanta::Player::CommandPtr>& commands) {
    cache = std::make_shared<Corvanta::Player::AssetCache>();
    scene->Prepare(commands, cache);
    bool loaded = false;
    cache->LoadAll([&] { loaded = true; });
    EXPECT_TRUE(loaded);
    auto t = std::make_shared<Corvanta::Player::Timeline>();
    scene->Begin(*t, commands, cache);
    for (const auto& c : commands) EXPECT_TRUE(scene->Apply(*t, c, cache));
    return t;
  }

  // The scene's objects whose ids start with `prefix`, in the order they were made.
  std::vector<std::pair<std::string, SceneObject*>> ObjectsNamed(const std::string& prefix) {
    std::vector<std::pair<std::string, SceneObject*>> found;
    if (!scene->objects) return found;
    for (auto& [id, object] : *scene->objects)
      if (id.rfind(prefix, 0) == 0) found.emplace_back(id, object.get());
    return found;
  }

  // Renders the main camera into the screen and returns it.
  const platform::RenderTexture& Render(const std::string& png = {}) {
    stage.mainCamera.Get()->Render();
    if (!png.empty()) platform::WritePng(*platform::Screen::target(), std::string(CORVANTA_BINARY_DIR) + "/" + png);
    return *platform::Screen::target();
  }

  Stage stage;
  Scene2D* scene = nullptr;
  std::shared_ptr<Corvanta::Player::AssetCache> cache;  // the last PrepareAndSchedule's
  QuadNodeType* quads = nullptr;
  Log colorLog;
};

}  // namespace scenetest
