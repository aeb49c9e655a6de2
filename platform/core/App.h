#pragma once
// The engine loop: it owns the scenes and their objects, the clock, input, routines and the
// per-frame services, and runs one frame per Tick(dt):
//
//   1. clock and input: the frame's step is taken, queued input is drained
//   2. frame services (registration order), then calls posted with Post during the last frame
//   3. Start of components enabled since the last frame
//   4. Update of every enabled, active component (a flat list, in the order they were enabled)
//   5. routines
//   5b. the present step (process-wide, see SetPresentStep): the renderer draws the frame
//   6. end-of-frame routines
//   7. deferred destruction: OnDestroy and freeing of what was destroyed, scene unloads
//
// One App is current per process (App::Current()); App::Reset() tears it down, with OnDisable
// and OnDestroy for every live component, and the next Current() makes a fresh one. Everything
// runs on the main thread; only Input's injection calls may come from other threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

namespace platform {

class Component;
class GameObject;

enum class LoadSceneMode { Single, Additive };

struct SceneDefinition {
  std::string name;
  // Fills the new scene; objects created meanwhile without a parent become its roots.
  std::function<void()> build;
};

class App {
 public:
  static App& Current();
  static void Reset();

  // The step between the routines and the end-of-frame routines of every frame, set by the
  // renderer (a lower layer cannot call it directly). It survives Reset. Exceptions are caught
  // and logged.
  static void SetPresentStep(std::function<void()> step);

  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // One frame with a time step of `dt` seconds (negative or not finite: 0, with a warning).
  // Refused when called from inside a frame.
  void Tick(float dt);
  bool inFrame() const { return inFrame_; }

  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  RoutineScheduler& routines() { return routines_; }

  // A call made every frame in step 2 (for example polling network transfers) until removed.
  // Removing during the frame takes effect at once. Exceptions are caught and logged.
  using ServiceId = std::uint64_t;
  ServiceId AddFrameService(std::string name, std::function<void()> service);
  void RemoveFrameService(ServiceId id);
  // Runs `call` once in step 2 of the next frame (never re-entrantly from the caller).
  void Post(std::function<void()> call);

  // Frame pacing asked for by the app: frames per second (-1: the platform's default, 60 for
  // the headless runner) and the vertical-sync count (kept for a display back end).
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetVSyncCount(int count) { vSyncCount_ = count; }
  int vSyncCount() const { return vSyncCount_; }

  // Sends OnApplicationPause to every enabled, active component when the state changes.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  // Scenes. The app starts with one untitled scene (build index -1) as the active one.
  void SetBuildScenes(std::vector<SceneDefinition> scenes);
  int buildSceneCount() const { return static_cast<int>(buildScenes_.size()); }
  Scene* activeScene() const { return active_; }
  // Refused (false, log) for a scene that is not loaded.
  bool SetActiveScene(Scene* scene);
  std::size_t sceneCount() const { return scenes_.size(); }
  Scene* GetSceneAt(std::size_t index) const;
  // The loaded scene with that build index, or null.
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  // Loads a build scene at the start of the next frame (step 2) and completes the operation
  // then. Single mode unloads every other scene and makes the new one active; additive keeps
  // them and leaves the active scene as it is. Null (and a log line) for a bad index.
  AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode);
  // Destroys the scene's objects; refused for the only loaded scene.
  bool UnloadScene(Scene* scene);

  // Components in the per-frame update list (for tests and benchmarks).
  std::size_t updatingCount() const { return updaters_.size() - updateHoles_; }

 private:
  App();
  void TearDown();
  friend class GameObject;
  friend class Component;
  friend GameObject* Instantiate(const GameObject*, GameObject*);
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);

  struct Service {
    ServiceId id;
    std::string name;
    std::shared_ptr<const std::function<void()>> call;
  };
  struct PendingLoad {
    int buildIndex;
    LoadSceneMode mode;
    AsyncOperationPtr operation;
  };

  // Lifecycle.
  void AddRoot(std::unique_ptr<GameObject> object, Scene* scene);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void SyncSubtree(GameObject& root);
  void SyncComponent(Component& c);
  void Enlist(Component& c);
  void Delist(Component& c);
  void DestroyObject(GameObject& object);
  void DestroyComponent(Component& c);
  void RunDestruction();
  void Call(Component& c, const char* what, void (Component::*fn)());
  static std::unique_ptr<GameObject> CloneTree(const GameObject& src);

  // Frame steps.
  void RunServices();
  void RunStarts();
  void RunUpdates();
  void CompactUpdaters();
  void RunPendingLoads();
  void LoadNow(const PendingLoad& load);
  Scene* targetScene() const { return building_ ? building_ : active_; }

  Clock clock_;
  Input input_;
  RoutineScheduler routines_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<SceneDefinition> buildScenes_;
  std::vector<PendingLoad> pendingLoads_;

  std::vector<Component*> starters_;
  std::vector<Component*> updaters_;
  std::size_t updateHoles_ = 0;
  bool updating_ = false;

  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<std::unique_ptr<Scene>> deadScenes_;

  std::vector<Service> services_;
  ServiceId nextServiceId_ = 1;
  std::vector<std::function<void()>> posted_;

  int targetFrameRate_ = -1;
  int vSyncCount_ = 0;
  bool inFrame_ = false;
  bool paused_ = false;
  bool tearingDown_ = false;
};

}  // namespace platform
