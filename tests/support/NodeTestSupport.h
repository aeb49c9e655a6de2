#pragma once
// Pieces shared by the node tests: a top group that stands in for the scene's camera node (it
// knows a fixed set of layers), and a probe leaf node type that records what it is asked.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "player/model/NodeDescription.h"
#include "player/nodes/INodeType.h"
#include "player/nodes/NodeTypeRegistry.h"
#include "player/nodes/RuntimeIds.h"
#include "player/nodes/TransformNodeInstance.h"
#include "support/PlatformTestSupport.h"

namespace nodetest {

using namespace Corvanta::Player::Scene2DNodes;
namespace Scene2D = Corvanta::Player::Scene2D;

using Log = std::vector<std::string>;

// The top of a test tree, as the scene's camera node is: for each layer it knows, its object
// hangs under a layer root object "layer<name>" (made on first use); other layers give no chain.
class TopNode : public TransformNodeInstance {
 public:
  explicit TopNode(std::set<std::string> layers) : TransformNodeInstance("Top", nullptr), layers_(std::move(layers)) {}
  ~TopNode() override {
    for (auto& [name, root] : roots_) platform::Destroy(root.Get());
  }
  platform::Transform* GetOrAdd(const base::NullableString& layer) override {
    if (!layer || !layers_.count(*layer)) return nullptr;
    platform::Transform* t = TransformNodeInstance::GetOrAdd(layer);
    platform::Transform* root = LayerRoot(*layer);
    if (t && root && t->parent() != root) t->gameObject().SetParent(&root->gameObject());
    return t;
  }
  platform::Transform* LayerRoot(const std::string& layer) {
    if (!layers_.count(layer)) return nullptr;
    auto& root = roots_[layer];
    if (!root.Get()) root = platform::GameObject::Create("layer<" + layer + ">");
    return &root.Get()->transform();
  }

 private:
  std::set<std::string> layers_;
  std::map<std::string, platform::Handle<platform::GameObject>> roots_;
};

// A leaf that draws into one layer: an engine object under its parent's layer object, fixed
// world bounds, and a log of the calls it gets.
class ProbeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString layer = "front";
  platform::Bounds bounds{{0, 0, 0}, {1, 1, 0}};
  bool reportsBounds = true;
  bool throwOnCreate = false;
};

class ProbeNode : public Node {
 public:
  ProbeNode(const ProbeDescription& d, platform::GameObject* object, Log* log)
      : Node(d.id), name(base::OrEmpty(d.id)), layer(d.layer), bounds(d.bounds), reportsBounds(d.reportsBounds),
        object(object), log(log) {}
  ~ProbeNode() override {
    if (log) log->push_back("free " + Name());
  }

  const std::string& Name() const { return name; }
  void SetDepth(float z) override { object->transform().localPosition.z = z; }
  void SetVisible(bool v) override {
    object->SetActive(v);
    log->push_back(std::string(v ? "show " : "hide ") + Name());
  }
  void SetLayerColor(const std::string& l, const platform::Color&, float s) override {
    log->push_back("color " + Name() + " " + l + " " + std::to_string(s));
  }
  void Animate(const base::NullableString& a, float) override { log->push_back("animate " + Name() + " " + base::OrEmpty(a)); }
  void SetVariables(const NodeVariables& v) override { log->push_back("vars " + Name() + " " + std::to_string(v.size())); }
  bool GetBounds(platform::Bounds& b) override {
    b = reportsBounds ? bounds : platform::Bounds{};
    return reportsBounds;
  }
  bool HitTest(const platform::Vector2& p) override {
    log->push_back("hit " + Name());
    return bounds.Contains({p.x, p.y, bounds.center.z});
  }
  LayerList GetLayers() override { return layer ? LayerList(std::vector<std::string>{*layer}) : std::nullopt; }
  void Update(float) override { log->push_back("update " + Name()); }
  void Destroy() override {
    log->push_back("destroy " + Name());
    if (object) platform::Destroy(object);
    object = nullptr;
  }

  std::string name;
  base::NullableString layer;
  platform::Bounds bounds;
  bool reportsBounds;
  platform::GameObject* object;
  Log* log;
};

class ProbeNodeType : public INodeType {
 public:
  explicit ProbeNodeType(Log* log) : log(log) {}
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(Corvanta::Player::IAssetRegistry&, const NodeDescriptionPtr& d) override {
    log->push_back("preload " + base::OrEmpty(d->id));
  }
  std::unique_ptr<Node> Create(Corvanta::Player::IAssetSource*, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override {
    auto* d = dynamic_cast<const ProbeDescription*>(description.get());
    if (!d || !parent) return nullptr;
    if (d->throwOnCreate) throw std::runtime_error("probe refuses");
    platform::Transform* t = parent->GetOrAdd(d->layer);
    if (!t) return nullptr;
    log->push_back("create " + base::OrEmpty(d->id));
    platform::GameObject* object = platform::GameObject::Create(base::OrEmpty(d->id), &t->gameObject());
    return std::make_unique<ProbeNode>(*d, object, log);
  }
  Log* log;
};

inline std::shared_ptr<ProbeDescription> Probe(const std::string& id, const std::string& layer = "front") {
  auto d = std::make_shared<ProbeDescription>();
  d->id = id;
  d->layer = layer;
  return d;
}

// A fresh App, empty registries and runtime ids for each test. The runtime ids are cleared
// when the fixture is made, before the nodes that tests keep as members take theirs.
class NodeTest : public platform::testing::PlatformTest {
 protected:
  NodeTest() {
    NodeTypeRegistry::Reset();
    RuntimeIds::Clear();
  }
  void SetUp() override {
    PlatformTest::SetUp();
  }
  void TearDown() override {
    NodeTypeRegistry::Reset();
    RuntimeIds::Clear();
    PlatformTest::TearDown();
  }
};

}  // namespace nodetest
