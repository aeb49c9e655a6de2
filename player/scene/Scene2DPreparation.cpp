// Looking ahead through a state's commands (Prepare, Begin), the frame update, and live updates
// of the description table with the equality they rest on.
#include <exception>
#include <vector>

#include "base/Log.h"
#include "base/TypeRegistry.h"
#include "platform/render/Screen.h"
#include "player/data/AssetCache.h"
#include "player/engine/Engine.h"
#include "player/model/MissingDescription.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/model/nodes/VariantsNodeDescription.h"
#include "player/nodes/AnchorNode.h"
#include "player/nodes/NodeInstancing.h"
#include "player/scene/Scene2D.h"
#include "player/scene/TransitionImposter.h"

namespace Corvanta::Player::Scene2D {

namespace Cmd = Commands::Scene2D;
using Scene2DNodes::AnchorNodeDescription;
using Scene2DNodes::TransformNodeDescription;
using Scene2DNodes::TransformNodeInstance;
using Scene2DNodes::VariantsNodeDescription;

// ---- Preparation ----------------------------------------------------------------------------

void Scene2D::PreloadDescription(IAssetRegistry* registry, Scene2DNodes::RuntimeIdSet* wanted,
                                 const NodeDescriptionPtr& description, const Scene2DNodes::NodeVariables& variables) {
  // Either pointer may be null. Begin passes no registry and only collects the ids of wanted
  // nodes; the live update passes no id set and only requests assets.
  Scene2DNodes::NodeInstancing::PreloadDescription(registry, wanted, description, variables);
}

// Walks the commands as the timeline would run them, but on plain entries, without touching the
// scene. Gives nullopt only when an AddObject is met while the description tables are not there;
// commands without an AddObject give an empty result.
std::optional<PreparedObjects> Scene2D::PrepareObjects(const CommandArray& commands, IAssetRegistry* registry) {
  PreparedObjects result;
  for (const CommandPtr& command : commands) {
    if (!command) continue;
    if (auto add = std::dynamic_pointer_cast<Cmd::AddObject>(command)) {
      if (!layerDescriptions || !descriptions) return std::nullopt;
      if (base::IsNullOrEmpty(add->objectID)) continue;
      // Each AddObject puts a fresh entry under its id, just as its event clears the object's
      // variables.
      PreparedObject& entry = result.Set(*add->objectID, PreparedObject{});
      entry.description = FindDescription(add->descriptionID);
      if (entry.description) {
        PreloadDescription(registry, &entry.wantedIds, entry.description, entry.variables);
      } else {
        // The entry stays even without a description. Begin removes objects that have no entry,
        // and the AddObject event needs the object in order to show the placeholder.
        entry.description = std::make_shared<MissingDescription>(add->descriptionID);
      }
      continue;
    }
    if (auto vars = std::dynamic_pointer_cast<Cmd::SetObjectVars>(command)) {
      if (!vars->objectID) continue;
      PreparedObject* entry = result.Find(*vars->objectID);
      if (!entry) continue;  // not added yet: ignored
      // Variables add up across commands, and the preload below runs after each one, since every
      // state on the way can need other nodes and assets. With a=1 and then b=2, the last preload
      // sees both.
      if (vars->variables)
        for (const auto& [key, value] : *vars->variables) entry->variables.Set(key, value);
      // Kept in command order, so a live update can go through the same states again.
      entry->pendingVars.push_back(vars);
      PreloadDescription(registry, &entry->wantedIds, entry->description, entry->variables);
    }
  }
  return result;
}

void Scene2D::Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) {
  // The result is dropped; only the asset requests it makes count here.
  PrepareObjects(commands, cache.get());
  // The particle and video commands' requests are made here.
  if (!cache) return;
  RequestParticleAssets(commands, *cache);
  RequestVideoAssets(commands, *cache);
}

void Scene2D::Begin(Timeline&, const CommandArray& commands, const std::shared_ptr<AssetCache>&) {
  if (!layerDescriptions || !descriptions) return;
  // Made on first use. Most other members treat a missing table as a scene with nothing in it.
  if (!objects) objects.emplace();
  for (auto& layer : *layers_) {
    // Start values are reset along with the current ones, or the first layer fade of the new state
    // would begin from a colour of the old one.
    layer->color = layer->startColor = platform::Color::White();
    layer->saturation = layer->startSaturation = 1;
    ApplyLayerColor(*layer);
  }
  // No registry is passed: this run only finds out which objects and nodes the commands need.
  std::optional<PreparedObjects> prepared = PrepareObjects(commands, nullptr);
  std::vector<std::string> ids;
  // The ids are copied because the loop below erases from the table it would otherwise be walking.
  for (const auto& [id, object] : *objects) ids.push_back(id);
  for (const std::string& id : ids) {
    const PreparedObject* entry = prepared ? prepared->Find(id) : nullptr;
    SceneObject& object = **objects->Find(id);
    // No AddObject names this object any more. Particle objects also go here.
    if (!entry) {
      object.Destroy();
      objects->Erase(id);
      continue;
    }
    // Objects that are needed again are hidden and keep their wanted nodes, which saves building
    // them anew. Their AddObject event makes them visible.
    object.SetVisible(false);
    object.root->PruneChildren(entry->wantedIds);
    // Pictures of a transition from the previous state must not outlive it.
    if (object.imposter) object.imposter->Destroy();
    object.imposter.reset();
  }
  if (prepared) {
    for (auto& [id, entry] : *prepared) {
      // Objects for all prepared ids are made now, hidden, because the command callbacks look
      // objects up and never create them.
      SceneObject* object = FindObject(id);
      if (!object) {
        object = objects->Set(id, std::make_unique<SceneObject>(id, cameraNode_.get())).get();
        object->SetVisible(false);
      }
      object->pendingVars = entry.pendingVars;
    }
  }
  UpdateDrawOrder();
  // Both lines are needed: cameraState is where the next timed move starts, and SetCameraView
  // changes what is shown.
  cameraState = Placement{};
  SetCameraView(0, 0, 1);
}

void Scene2D::UpdateModule(Timeline&, float dt) {
  // Comes before the test for objects, so the layers are fitted to a new screen size even when the
  // scene is empty.
  if (platform::Screen::width() != screenWidth || platform::Screen::height() != screenHeight) {
    screenWidth = platform::Screen::width();
    screenHeight = platform::Screen::height();
    FitLayersToCamera();
  }
  if (!objects) return;
  // One object failing does not keep the others still.
  for (auto& [id, object] : *objects) {
    try {
      object->Update(dt);
      // Runs after the object's own update, so the pictures are taken from its current state.
      if (object->imposter) object->imposter->TakePicturesIfDrawn();
    } catch (const std::exception& e) {
      base::LogWarning("Scene2D: updating object " + id + ": " + e.what());
    }
  }
}

// ---- Live description updates ---------------------------------------------------------------

void Scene2D::LiveUpdateDescriptions(std::function<void()> onFinish) {
  // Shared between this call and the load callback, which may run after the call has returned. The
  // update has two stages: changes that fit are written into the live nodes at once, and the
  // remaining objects are listed here and rebuilt when their assets are loaded.
  struct Update {
    bool wasPlaying = false;
    std::function<void()> onFinish;
    std::vector<std::pair<std::string, NodeDescriptionPtr>> objects;
  };
  auto update = std::make_shared<Update>();
  update->onFinish = std::move(onFinish);
  const auto finish = [update] {
    // Resumes only what this update paused. wasPlaying stays false until then, so an engine that
    // was already paused stays paused.
    if (update->wasPlaying) Engine::Paused(false);
    if (update->onFinish) update->onFinish();
  };
  const platform::Handle<Scene2D> self(this);
  std::shared_ptr<AssetCache> cache = resources;
  try {
    if (objects) {
      for (auto& [id, object] : *objects) {
        NodeDescriptionPtr d = object->description ? FindDescription(object->description->id) : nullptr;
        if (!d) continue;  // not in the new table: the object keeps what it has
        Scene2DNodes::Node* node = object->root->FindChild(d->id);
        // Some values may already have been written to the live nodes when this returns false.
        // That does not matter, as the object is then rebuilt and those nodes are destroyed.
        if (PartialUpdate(node, object->description, d)) {
          object->description = d;
        } else {
          update->objects.emplace_back(id, d);
        }
      }
    }
    // No rebuild is needed, so the engine is never paused.
    if (update->objects.empty()) return finish();
    update->wasPlaying = Engine::Running();
    if (update->wasPlaying) Engine::Paused(true);
    if (!cache) return finish();
    for (const auto& [id, d] : update->objects) {
      Scene2DNodes::NodeVariables vars;
      // Goes through the same variable states as PrepareObjects, first none and then after each
      // command, so that assets for all of them are requested.
      PreloadDescription(cache.get(), nullptr, d, vars);
      for (const auto& command : (*objects->Find(id))->pendingVars) {
        if (command->variables)
          for (const auto& [key, value] : *command->variables) vars.Set(key, value);
        PreloadDescription(cache.get(), nullptr, d, vars);
      }
    }
    cache->LoadAll([self, update, cache, finish] {
      try {
        // The scene is looked up again, since it may have gone during the load.
        Scene2D* scene = self.Get();
        if (scene) {
          for (const auto& [id, d] : update->objects) {
            // The object may have gone while the assets loaded.
            SceneObject* object = scene->FindObject(id);
            if (!object) continue;
            object->description = d;
            // Read before Destroy and put back after it, so an object that is hidden at this
            // moment stays hidden.
            const bool visible = object->root->visible();
            object->root->Destroy();
            object->root->SetVisible(visible);
            // Built with the variables the object has now, not those of pendingVars. Z order and
            // colour must be applied again, as the nodes are new.
            scene->InstantiateDescription(cache.get(), d, *object->root, object->variables);
            UpdateZORder(*object->root, scene->_objectZSpacing);
            scene->ApplyObjectColor(*object);
          }
        }
      } catch (const std::exception& e) {
        base::LogWarning(std::string("Scene2D: live description update: ") + e.what());
      }
      // Outside the try, so the engine resumes and the caller hears back after a failed rebuild
      // too.
      finish();
    });
  } catch (const std::exception& e) {
    base::LogWarning(std::string("Scene2D: live description update: ") + e.what());
    finish();
  }
}

namespace {

bool SameList(const base::NullableList<NodeDescriptionPtr>& a, const base::NullableList<NodeDescriptionPtr>& b) {
  // Looks at presence and length only, and a null list differs from an empty one. The caller
  // compares the children themselves.
  return a.has_value() == b.has_value() && (!a || a->size() == b->size());
}

// Gives null for a null record and for a derived class. The cast is valid because the dynamic type
// is known to be T exactly.
template <class T>
const T* Exactly(const NodeDescriptionPtr& d) {
  return d && typeid(*d) == typeid(T) ? static_cast<const T*>(d.get()) : nullptr;
}

}  // namespace

// The group, variants and anchor records are taken in their exact class only: a derived record
// has members of its own that an in-place update would not look at, so it goes through IsEqual.
bool Scene2D::PartialUpdate(Scene2DNodes::Node* node, const NodeDescriptionPtr& before, const NodeDescriptionPtr& after) {
  // Compares two records and at the same time writes changed numbers into the live node. True
  // means the node now agrees with the new record; false asks the caller for a rebuild. Ids must
  // match because nodes are found by id, and a null record on either side gives false.
  if (!after || !before || before->id != after->id) return false;
  auto* group = dynamic_cast<TransformNodeInstance*>(node);

  const auto* oldGroup = Exactly<TransformNodeDescription>(before);
  const auto* newGroup = Exactly<TransformNodeDescription>(after);
  if (oldGroup && newGroup) {
    if (!SameList(oldGroup->children, newGroup->children)) return false;
    if (group) {
      // Only fields that differ between the records are written. If x goes from 10 to 20 and y
      // stays, the live node's y is left as it is, even if something has moved it since.
      if (oldGroup->x != newGroup->x) group->SetX(newGroup->x);
      if (oldGroup->y != newGroup->y) group->SetY(newGroup->y);
      if (oldGroup->scale != newGroup->scale) group->SetScale(newGroup->scale);
    }
    if (!newGroup->children) return true;
    for (std::size_t i = 0; i < newGroup->children->size(); ++i) {
      const NodeDescriptionPtr& child = (*newGroup->children)[i];
      // A child may have no live node. The records are still compared, but there is nothing to
      // write to.
      Scene2DNodes::Node* childNode = group && child ? group->FindChild(child->id) : nullptr;
      // Children are paired by position, so two that swap places fail the id test and lead to a
      // rebuild.
      if (!PartialUpdate(childNode, (*oldGroup->children)[i], child)) return false;
    }
    return true;
  }

  const auto* oldVariants = Exactly<VariantsNodeDescription>(before);
  const auto* newVariants = Exactly<VariantsNodeDescription>(after);
  if (oldVariants && newVariants) {
    if (oldVariants->name != newVariants->name) return false;
    if (oldVariants->values.has_value() != newVariants->values.has_value()) return false;
    if (!newVariants->values) return true;
    // Equal sizes, together with each new key being found among the old ones, mean the same set of
    // keys. Their order does not matter here.
    if (oldVariants->values->size() != newVariants->values->size()) return false;
    for (const auto& [key, child] : *newVariants->values) {
      const NodeDescriptionPtr* oldChild = oldVariants->values->Find(key);
      if (!oldChild) return false;
      Scene2DNodes::Node* childNode = group && child ? group->FindChild(child->id) : nullptr;
      if (!PartialUpdate(childNode, *oldChild, child)) return false;
    }
    return true;
  }

  const auto* oldAnchor = Exactly<AnchorNodeDescription>(before);
  const auto* newAnchor = Exactly<AnchorNodeDescription>(after);
  if (oldAnchor && newAnchor) {
    // The layer cannot be changed in place; position and scale can.
    if (oldAnchor->layer != newAnchor->layer) return false;
    // Without a live node there is nothing to write, and the new record alone carries the change.
    if (!node) return true;
    if (auto* anchor = dynamic_cast<Scene2DNodes::AnchorNodeInstance*>(node)) {
      if (oldAnchor->x != newAnchor->x) anchor->SetX(newAnchor->x);
      if (oldAnchor->y != newAnchor->y) anchor->SetY(newAnchor->y);
      if (oldAnchor->scale != newAnchor->scale) anchor->SetScale(newAnchor->scale);
    }
    return true;
  }
  // Other classes have no in-place update: an unchanged record passes and a changed one is
  // rebuilt.
  return IsEqual(before, after);
}

namespace {

// Bounds the recursion for records that refer back to themselves. Depth grows by one per member,
// list item or dict item but is tested only in ObjectsEqual, so an object in a list member of the
// root is at depth 2.
constexpr int kMaxCompareDepth = 1000;

bool ValuesEqual(const base::Value& a, const base::Value& b, int depth);

bool ObjectsEqual(const base::ObjectRef& a, const base::ObjectRef& b, int depth) {
  // Also covers two null references and ends the comparison early for shared parts.
  if (a.ptr == b.ptr) return true;
  if (!a || !b || a.type != b.type || depth > kMaxCompareDepth) return false;
  // Only members known to the type registry are compared.
  for (const base::MemberInfo& m : a.type->Members())
    if (!ValuesEqual(m.Get(a.ptr.get()), m.Get(b.ptr.get()), depth + 1)) return false;
  return true;
}

bool ValuesEqual(const base::Value& a, const base::Value& b, int depth) {
  // Numbers of different kinds are unequal even with the same value: an Int32 1 is not an Int64 1.
  if (a.Kind() != b.Kind()) return false;
  switch (a.Kind()) {
    case base::ValueKind::Null: return true;
    case base::ValueKind::Bool: return *a.AsBool() == *b.AsBool();
    case base::ValueKind::Int32: return *a.AsInt32() == *b.AsInt32();
    case base::ValueKind::UInt32: return *a.AsUInt32() == *b.AsUInt32();
    case base::ValueKind::Int64: return *a.AsInt64() == *b.AsInt64();
    case base::ValueKind::UInt64: return *a.AsUInt64() == *b.AsUInt64();
    // Plain comparison without a tolerance, so the smallest change counts, and a NaN is unequal
    // even to itself.
    case base::ValueKind::Float: return *a.AsFloat() == *b.AsFloat();
    case base::ValueKind::Double: return *a.AsDouble() == *b.AsDouble();
    case base::ValueKind::String: return *a.AsString() == *b.AsString();
    case base::ValueKind::Object: return ObjectsEqual(*a.AsObject(), *b.AsObject(), depth);
    case base::ValueKind::List: {
      const base::ValueList& x = *a.AsList();
      const base::ValueList& y = *b.AsList();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!ValuesEqual(x[i], y[i], depth + 1)) return false;
      return true;
    }
    case base::ValueKind::Dict: {
      const base::ValueDict& x = *a.AsDict();
      const base::ValueDict& y = *b.AsDict();
      if (x.size() != y.size()) return false;
      // Entries are paired by position, so the same entries in another order count as different.
      // For PartialUpdate that only means a rebuild.
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!ValuesEqual(x[i].first, y[i].first, depth + 1) || !ValuesEqual(x[i].second, y[i].second, depth + 1))
          return false;
      return true;
    }
  }
  return false;
}

}  // namespace

bool Scene2D::IsEqual(const NodeDescriptionPtr& a, const NodeDescriptionPtr& b) {
  // Two null records are equal; one null is not.
  if (!a || !b) return a == b;
  if (typeid(*a) != typeid(*b)) return false;
  const base::ObjectRef x = base::MakeRef(a);
  const base::ObjectRef y = base::MakeRef(b);
  // A class the registry does not know cannot be compared member by member: not equal.
  if (!x.type || x.type->CppType() != std::type_index(typeid(*a))) return false;
  // Testing the registered type of one side is enough, as both are known to have the same class.
  return ObjectsEqual(x, y, 0);
}

}  // namespace Corvanta::Player::Scene2D
