/*
 * Drives a tree of game objects and their components from creation to destruction. Tick runs
 * services, posted calls and scene loads, then first starts, updates, routines and the present
 * step, and finally frees what was destroyed. Changes of activity go through SyncSubtree and
 * SyncComponent, which compare the wanted state with what a component was last told and call
 * Awake, OnEnable or OnDisable to match. The starter and updater lists hold raw pointers, and each
 * component stores its own index in them, so it must be delisted before it is freed.
 */
#include "platform/core/App.h"

#include <cassert>
#include <cmath>
#include <typeinfo>

#include "base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

// Never destroyed at exit: tearing the app down then would call components after other
// statics (the log) are gone. Tests and shutdown code call App::Reset() instead.
std::unique_ptr<App>& CurrentSlot() {
  static auto* app = new std::unique_ptr<App>();
  return *app;
}

std::string Describe(const Component& c) {
  return "\"" + c.gameObject().name() + "\" (" + typeid(c).name() + ")";
}

// Parents come before their children, which SyncSubtree needs. The result is a snapshot of raw
// pointers, so callbacks can change the tree while a caller walks it.
void PreOrder(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (std::size_t i = 0; i < root.childCount(); ++i) PreOrder(*root.GetChild(i), out);
}

}  // namespace

// Sections: current app, frame, services, lifecycle, cloning and destruction, pause, scenes.

// ---- current app ----

App& App::Current() {
  auto& slot = CurrentSlot();
  if (!slot) slot.reset(new App());
  return *slot;
}

void App::Reset() {
  auto& slot = CurrentSlot();
  if (!slot) return;
  // Tear down while still current: OnDisable/OnDestroy may reach for App::Current().
  slot->TearDown();
  // The destructor's TearDown returns at once here. That matters because unique_ptr clears the
  // slot before deleting, so a callback run from the destructor would make App::Current() build a
  // new app.
  slot.reset();
}

App::App() {
  // An unnamed scene gives objects a home and active_ a target before any build scene is loaded.
  scenes_.push_back(std::make_unique<Scene>(std::string(), -1));
  active_ = scenes_.back().get();
}

App::~App() { TearDown(); }

void App::TearDown() {
  if (tearingDown_) return;
  tearingDown_ = true;
  // OnDisable/OnDestroy may create objects or start routines; a few rounds settle it.
  for (int round = 0; round < 8; ++round) {
    // Measured before the round's work, so the loop ends only after a round that began with
    // nothing left. One plain object takes two rounds: the first destroys it, the second finds
    // nothing.
    bool any = routines_.RunningCount() > 0 || !deadObjects_.empty() || !deadComponents_.empty();
    for (auto& scene : scenes_) {
      any = any || !scene->roots_.empty();
      while (!scene->roots_.empty()) DestroyObject(*scene->roots_.back());
    }
    routines_.StopAll();
    RunDestruction();
    if (!any) break;
  }
  // Components can outlast the eight rounds. Clearing their slots first keeps stale indexes from
  // pointing into the emptied lists.
  for (Component* c : starters_)
    if (c) c->startSlot_ = -1;
  for (Component* c : updaters_)
    if (c) c->updateSlot_ = -1;
  starters_.clear();
  updaters_.clear();
  scenes_.clear();
  services_.clear();
  posted_.clear();
}

// ---- frame ----

namespace {
// Kept outside App, so the step survives Reset and serves whichever app comes next.
std::function<void()>& PresentStep() {
  static std::function<void()> step;
  return step;
}
}  // namespace

void App::SetPresentStep(std::function<void()> step) { PresentStep() = std::move(step); }

void App::Tick(float dt) {
  if (inFrame_) {
    base::LogError("App::Tick called from inside a frame; ignored");
    return;
  }
  if (!std::isfinite(dt) || dt < 0) {
    base::LogWarning("App::Tick: time step " + std::to_string(dt) + " taken as 0");
    dt = 0;
  }
  inFrame_ = true;
  // The clock goes first because the routines take this frame's number and time from it.
  clock_.BeginFrame(dt);
  input_.BeginFrame();
  routines_.BeginFrame(clock_.frameCount(), clock_.timeSinceStart());
  RunServices();
  RunStarts();
  RunUpdates();
  routines_.ResumeRoutinePass();
  // Presenting here shows the results of updates and resumed routines, and lets end-of-frame
  // routines run after the picture is out.
  if (const auto& present = PresentStep()) {
    try {
      present();
    } catch (const std::exception& e) {
      base::LogError(std::string("Present step failed: ") + e.what());
    } catch (...) {
      base::LogError("Present step failed: unknown exception");
    }
  }
  routines_.ResumeEndOfFramePass();
  // Destroyed objects stay allocated until this point, so raw pointers held by the steps above
  // still lead to live memory.
  RunDestruction();
  routines_.EndFrame();
  inFrame_ = false;
}

void App::RunStarts() {
  // The size is read again on each pass, so a component enabled by another one's Start is started
  // in this same frame.
  for (std::size_t i = 0; i < starters_.size(); ++i) {
    Component* c = starters_[i];
    if (!c) continue;
    // Slot and flag change before the call: if Start disables the component and enables it again,
    // Enlist must see it as started and put it among the updaters.
    starters_[i] = nullptr;
    c->startSlot_ = -1;
    c->started_ = true;
    Call(*c, "Start", &Component::Start);
    // Start may have left the component disabled, which means no updates, or Enlist may already
    // have given it a slot; a second entry would update it twice.
    if (c->enabledNotified_ && c->updateSlot_ < 0) {
      c->updateSlot_ = static_cast<std::int32_t>(updaters_.size());
      updaters_.push_back(c);
    }
  }
  starters_.clear();
}

void App::RunUpdates() {
  updating_ = true;
  // Components enlisted during the pass land beyond n and wait for the next frame. Indexing,
  // unlike iterators, survives the growth of the vector.
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (!c) continue;
    try {
      c->Update();
    } catch (const std::exception& e) {
      base::LogError("Update of " + Describe(*c) + " failed: " + e.what());
    } catch (...) {
      base::LogError("Update of " + Describe(*c) + " failed: unknown exception");
    }
  }
  updating_ = false;
  CompactUpdaters();
}

// Closes the gaps left by Delist and keeps the update order: [A, null, C] becomes [A, C], and C's
// slot goes from 2 to 1. It waits while updating_ is set, since moving entries under RunUpdates
// would make it skip some.
void App::CompactUpdaters() {
  if (updateHoles_ == 0 || updating_) return;
  std::size_t w = 0;
  for (Component* c : updaters_) {
    if (!c) continue;
    c->updateSlot_ = static_cast<std::int32_t>(w);
    updaters_[w++] = c;
  }
  updaters_.resize(w);
  updateHoles_ = 0;
}

// ---- services ----

App::ServiceId App::AddFrameService(std::string name, std::function<void()> service) {
  const ServiceId id = nextServiceId_++;
  services_.push_back({id, std::move(name), std::make_shared<const std::function<void()>>(std::move(service))});
  return id;
}

void App::RemoveFrameService(ServiceId id) {
  for (auto& s : services_) {
    if (s.id == id) {
      // Only marked here, because RunServices may be walking the list by index; it erases entries
      // with id 0 after its loop.
      s.id = 0;
      s.call = nullptr;
    }
  }
}

void App::Post(std::function<void()> call) {
  if (call) posted_.push_back(std::move(call));
}

void App::RunServices() {
  // A service added by another service first runs in the next frame.
  const std::size_t n = services_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (services_[i].id == 0) continue;
    // Held for the call (the service may remove itself while running); sharing it, rather than
    // copying the function, keeps a frame from allocating.
    const std::shared_ptr<const std::function<void()>> call = services_[i].call;
    try {
      if (call && *call) (*call)();
    } catch (const std::exception& e) {
      base::LogError("Frame service " + services_[i].name + " failed: " + e.what());
    } catch (...) {
      base::LogError("Frame service " + services_[i].name + " failed: unknown exception");
    }
  }
  std::erase_if(services_, [](const Service& s) { return s.id == 0; });

  // Taking the list out first means that a call which posts another leaves it for the next frame
  // instead of extending this loop forever.
  auto calls = std::move(posted_);
  posted_.clear();
  for (auto& call : calls) {
    try {
      call();
    } catch (const std::exception& e) {
      base::LogError(std::string("Posted call failed: ") + e.what());
    } catch (...) {
      base::LogError("Posted call failed: unknown exception");
    }
  }
  // Loads come after the services and posted calls, so a load requested by either happens in the
  // same frame, ahead of RunStarts.
  RunPendingLoads();
}

// ---- lifecycle ----

void App::Call(Component& c, const char* what, void (Component::*fn)()) {
  // A callback that throws still counts as having run: the callers set flags such as awakened_ and
  // started_ before calling, so it is not tried again.
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    base::LogError(std::string(what) + " of " + Describe(c) + " failed: " + e.what());
  } catch (...) {
    base::LogError(std::string(what) + " of " + Describe(c) + " failed: unknown exception");
  }
}

// Only attaches the object; the caller must run SyncSubtree afterwards for its components to wake.
void App::AddRoot(std::unique_ptr<GameObject> object, Scene* scene) {
  assert(scene);
  object->parent_ = nullptr;
  object->scene_ = scene;
  scene->roots_.push_back(std::move(object));
}

// The object must have a parent or a scene. Ownership passes to the caller, and with both links
// cleared SyncSubtree will treat the object as inactive.
std::unique_ptr<GameObject> App::Detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      object.parent_ = nullptr;
      object.scene_ = nullptr;
      return owned;
    }
  }
  assert(false && "object not found under its parent");
  return nullptr;
}

void App::SyncSubtree(GameObject& root) {
  std::vector<GameObject*> order;
  PreOrder(root, order);
  std::vector<bool> deactivated(order.size(), false);
  // The whole subtree gets its new flags before any callback runs, so a callback never sees it
  // half updated. With an inactive parent, a child whose activeSelf_ is true still ends up
  // inactive.
  for (std::size_t i = 0; i < order.size(); ++i) {
    GameObject* o = order[i];
    const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : o->scene_ != nullptr;
    const bool now = parentActive && o->activeSelf_ && !o->IsDestroyed();
    deactivated[i] = o->activeInHierarchy_ && !now;
    o->activeInHierarchy_ = now;
  }
  std::vector<Component*> components;
  for (std::size_t i = 0; i < order.size(); ++i) {
    GameObject* o = order[i];
    components.clear();
    // Copied because callbacks may add or destroy components, which would invalidate an iteration
    // over components_.
    for (auto& c : o->components_) components.push_back(c.get());
    // Routines stop when their object goes from active to inactive; disabling just the component
    // does not stop them here.
    if (deactivated[i])
      for (Component* c : components) routines_.StopAllOwnedBy(c->id());
    for (Component* c : components) SyncComponent(*c);
  }
}

void App::SyncComponent(Component& c) {
  GameObject& o = *c.owner_;
  // Awake runs once, the first time the object is active, even for a disabled component.
  if (o.activeInHierarchy_ && !c.IsDestroyed() && !c.awakened_) {
    c.awakened_ = true;
    Call(c, "Awake", &Component::Awake);
  }
  // Worked out after Awake, which may itself have disabled or destroyed the component.
  const bool want = c.enabled_ && c.awakened_ && o.activeInHierarchy_ && !c.IsDestroyed();
  if (want && !c.enabledNotified_) {
    // Set before the callback, so that an OnEnable which disables its own component leads to a
    // matching OnDisable instead of a second OnEnable.
    c.enabledNotified_ = true;
    Enlist(c);
    Call(c, "OnEnable", &Component::OnEnable);
  } else if (!want && c.enabledNotified_) {
    c.enabledNotified_ = false;
    Delist(c);
    Call(c, "OnDisable", &Component::OnDisable);
  }
}

// A component that has not started goes only to the starters; RunStarts moves it on to the
// updaters, so Update never precedes Start.
void App::Enlist(Component& c) {
  if (!c.started_) {
    if (c.startSlot_ < 0) {
      c.startSlot_ = static_cast<std::int32_t>(starters_.size());
      starters_.push_back(&c);
    }
  } else if (c.updateSlot_ < 0) {
    c.updateSlot_ = static_cast<std::int32_t>(updaters_.size());
    updaters_.push_back(&c);
  }
}

// Entries are nulled rather than erased: the other components' stored indexes stay right, and a
// running pass just skips the hole.
void App::Delist(Component& c) {
  if (c.startSlot_ >= 0) {
    starters_[static_cast<std::size_t>(c.startSlot_)] = nullptr;
    c.startSlot_ = -1;
  }
  if (c.updateSlot_ >= 0) {
    updaters_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
    c.updateSlot_ = -1;
    ++updateHoles_;
  }
}

// ---- cloning and destruction ----

std::unique_ptr<GameObject> App::CloneTree(const GameObject& src) {
  std::unique_ptr<GameObject> copy(new GameObject(src.name_));
  copy->activeSelf_ = src.activeSelf_;
  copy->layer_ = src.layer_;
  copy->transform_.CopyLocalFrom(src.transform_);
  for (const auto& c : src.components_) {
    if (c->IsDestroyed()) continue;
    std::unique_ptr<Component> cc = c->Clone();
    if (!cc) {
      base::LogWarning("Instantiate: component " + Describe(*c) + " cannot be cloned; left out");
      continue;
    }
    cc->owner_ = copy.get();
    cc->enabled_ = c->enabled_;
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& child : src.children_) {
    std::unique_ptr<GameObject> cc = CloneTree(*child);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  if (!original || original->IsDestroyed()) {
    base::LogError("Instantiate: the original is null or destroyed");
    return nullptr;
  }
  if (parent && parent->IsDestroyed()) {
    base::LogError("Instantiate: the parent for a copy of \"" + original->name() +
                   "\" is destroyed");
    return nullptr;
  }
  App& app = App::Current();
  // The copy is complete before it is attached, so the parent may be the original itself without
  // the recursion meeting its own output.
  std::unique_ptr<GameObject> copy = App::CloneTree(*original);
  GameObject* raw = copy.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    app.AddRoot(std::move(copy), app.targetScene());
  }
  // Awake and OnEnable of active copies run here, before the caller gets the pointer and can set
  // anything on it. If they destroy the copy, the pointer refers to a retired object until
  // RunDestruction.
  app.SyncSubtree(*raw);
  return raw;
}

void App::DestroyObject(GameObject& object) {
  if (object.IsDestroyed()) return;
  std::vector<GameObject*> order;
  PreOrder(object, order);
  // The whole subtree is retired before any OnDisable runs, so callbacks already see each of its
  // members as destroyed.
  for (GameObject* o : order) {
    o->Retire();
    for (auto& c : o->components_) c->Retire();
  }
  // Parked before the sync, so the objects outlive their OnDisable calls; OnDestroy and freeing
  // follow in RunDestruction.
  deadObjects_.push_back(Detach(object));
  SyncSubtree(object);
}

void App::DestroyComponent(Component& c) {
  if (c.IsDestroyed()) return;
  c.Retire();
  routines_.StopAllOwnedBy(c.id());
  // Delists the component and sends OnDisable while its owner still holds it.
  SyncComponent(c);
  auto& list = c.owner_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      deadComponents_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
}

void App::RunDestruction() {
  // OnDestroy may destroy more; a few rounds settle it.
  for (int round = 0; round < 64; ++round) {
    if (deadComponents_.empty() && deadObjects_.empty() && deadScenes_.empty()) return;
    // Taken out first, so whatever an OnDestroy destroys collects in the member lists for the next
    // round.
    auto components = std::move(deadComponents_);
    deadComponents_.clear();
    for (auto& c : components)
      if (c->awakened_) Call(*c, "OnDestroy", &Component::OnDestroy);
    auto objects = std::move(deadObjects_);
    deadObjects_.clear();
    std::vector<GameObject*> order;
    for (auto& root : objects) {
      order.clear();
      PreOrder(*root, order);
      for (GameObject* o : order)
        for (auto& c : o->components_)
          if (c->awakened_) Call(*c, "OnDestroy", &Component::OnDestroy);
    }
    // Freed only after the round's OnDestroy calls, so those can still reach one another, and
    // components go before the owners they point to.
    components.clear();
    objects.clear();
    deadScenes_.clear();
  }
  base::LogError("App: destruction did not settle; the rest waits for the next frame");
}

// ---- pause ----

void App::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  std::vector<Component*> targets;
  std::vector<GameObject*> order;
  for (auto& scene : scenes_) {
    for (auto& root : scene->roots_) {
      order.clear();
      PreOrder(*root, order);
      for (GameObject* o : order)
        for (auto& c : o->components_)
          if (c->enabledNotified_) targets.push_back(c.get());
    }
  }
  // Collected beforehand because a callback may change the tree. One disabled by an earlier
  // callback is skipped, and one enabled meanwhile is not told.
  for (Component* c : targets) {
    if (!c->enabledNotified_) continue;
    try {
      c->OnApplicationPause(paused);
    } catch (const std::exception& e) {
      base::LogError("OnApplicationPause of " + Describe(*c) + " failed: " + e.what());
    } catch (...) {
      base::LogError("OnApplicationPause of " + Describe(*c) + " failed: unknown exception");
    }
  }
}

// ---- scenes ----

void App::SetBuildScenes(std::vector<SceneDefinition> scenes) { buildScenes_ = std::move(scenes); }

bool App::SetActiveScene(Scene* scene) {
  for (auto& s : scenes_) {
    if (s.get() == scene) {
      active_ = scene;
      return true;
    }
  }
  base::LogError("SetActiveScene: the scene is not loaded");
  return false;
}

Scene* App::GetSceneAt(std::size_t index) const {
  return index < scenes_.size() ? scenes_[index].get() : nullptr;
}

Scene* App::GetSceneByBuildIndex(int buildIndex) const {
  // If a build scene is loaded twice, the one loaded earlier is returned.
  for (auto& s : scenes_)
    if (s->buildIndex() == buildIndex) return s.get();
  return nullptr;
}

AsyncOperationPtr App::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= buildSceneCount()) {
    base::LogError("LoadSceneAsync: no build scene with index " + std::to_string(buildIndex));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Only queued: the build function runs in RunPendingLoads, so the scene is not there yet when
  // this returns.
  pendingLoads_.push_back({buildIndex, mode, op});
  return op;
}

void App::RunPendingLoads() {
  // A load requested by a build function goes into the fresh list and waits for the next frame.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& load : loads) {
    LoadNow(load);
    // Reached even when the build function threw, since LoadNow catches that; the scene then stays
    // loaded with whatever was built.
    load.operation->Complete();
  }
}

void App::LoadNow(const PendingLoad& load) {
  const SceneDefinition& def = buildScenes_[static_cast<std::size_t>(load.buildIndex)];
  if (load.mode == LoadSceneMode::Single) {
    // Old objects get OnDisable here but are freed only in RunDestruction, so they are still in
    // memory while the new scene is built.
    for (auto& s : scenes_) {
      while (!s->roots_.empty()) DestroyObject(*s->roots_.back());
      s->Retire();
      deadScenes_.push_back(std::move(s));
    }
    scenes_.clear();
  }
  scenes_.push_back(std::make_unique<Scene>(def.name, load.buildIndex));
  Scene* scene = scenes_.back().get();
  if (load.mode == LoadSceneMode::Single) active_ = scene;
  // Saved and put back at the end; both handlers fall through to that line, so a failed build
  // cannot leave building_ set.
  Scene* previous = building_;
  building_ = scene;
  if (def.build) {
    try {
      def.build();
    } catch (const std::exception& e) {
      base::LogError("Loading scene \"" + def.name + "\" failed: " + e.what());
    } catch (...) {
      base::LogError("Loading scene \"" + def.name + "\" failed: unknown exception");
    }
  }
  building_ = previous;
}

bool App::UnloadScene(Scene* scene) {
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
    if (it->get() != scene) continue;
    // Keeping one scene loaded guarantees that front() below has an element when the active scene
    // is the one removed.
    if (scenes_.size() == 1) {
      base::LogError("UnloadScene: the only loaded scene stays");
      return false;
    }
    while (!scene->roots_.empty()) DestroyObject(*scene->roots_.back());
    scene->Retire();
    deadScenes_.push_back(std::move(*it));
    scenes_.erase(it);
    if (active_ == scene) active_ = scenes_.front().get();
    return true;
  }
  base::LogError("UnloadScene: the scene is not loaded");
  return false;
}

}  // namespace platform
