#pragma once
// Shared pieces of the engine tests: a recording module, loaders that complete at once or a few
// frames later, chapter builders, and a fixture that runs frames at 60 per second.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ChapterBuilder.h"
#include "base/Log.h"
#include "platform/core/App.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Command.h"

namespace enginetest {

using namespace Corvanta::Player;

using Log = std::vector<std::string>;

// A loader that reports completion `delayFrames` frames after Load (0: within Load).
class TestLoader : public TypedAssetLoader<std::string> {
 public:
  static inline int delayFrames = 0;
  static inline Log* log = nullptr;

  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override {
    name_ = keys.empty() ? "" : keys[0];
    auto finish = [this, alive = AliveToken(), onComplete = std::move(onComplete)] {
      if (auto a = alive.lock()) value = std::make_shared<std::string>(name_);
      onComplete();
    };
    if (delayFrames <= 0) {
      finish();
    } else {
      Pending().push_back({delayFrames, std::move(finish)});
    }
  }
  void Unload() override {
    if (log) log->push_back("Unload " + name_);
    value.reset();
  }

  // Called once per frame before the engine's update.
  static void Tick() {
    std::vector<std::function<void()>> due;
    for (auto it = Pending().begin(); it != Pending().end();) {
      if (--it->first <= 0) {
        due.push_back(std::move(it->second));
        it = Pending().erase(it);
      } else {
        ++it;
      }
    }
    for (auto& f : due) f();
  }
  static void Drop() { Pending().clear(); }
  static bool HasPending() { return !Pending().empty(); }

 private:
  static std::deque<std::pair<int, std::function<void()>>>& Pending() {
    static std::deque<std::pair<int, std::function<void()>>> pending;
    return pending;
  }
  std::string name_;
};

// Records every call; what it handles and how is set per test.
class RecordingModule : public IModule, public IInputModule, public IVariablesModule, public IResettableModule {
 public:
  RecordingModule(std::string name, Log* log) : name(std::move(name)), log(log) {}

  void SetActive(bool active) override { log->push_back("SetActive " + name + " " + (active ? "1" : "0")); }
  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override {
    log->push_back("Prepare " + name + " " + std::to_string(commands.size()));
    // A fresh name per preparation, so that no state takes the asset over from the one before.
    if (!asset.empty()) cache->Request<TestLoader>(asset + "#" + std::to_string(prepares++));
    if (throwInPrepare) throw std::runtime_error("prepare failed");
  }
  bool Apply(Timeline& timeline, const CommandPtr& command, const std::shared_ptr<AssetCache>&) override {
    const std::string id = base::OrEmpty(command->id);
    log->push_back("Apply " + name + " " + id);
    if (!throwOnApply.empty() && throwOnApply == id) throw std::runtime_error("apply failed");
    if (onApply && onApply(timeline, command)) return true;
    for (const auto& h : handles) {
      if (h != id) continue;
      Log* l = log;
      std::string n = name;
      timeline.AddEvent(command->id, command->startTime, [l, n, id](float) { l->push_back("Fire " + n + " " + id); });
      for (const auto& e : endsSegment)
        if (e == id) timeline.EndSegment();
      return true;
    }
    return false;
  }
  void Begin(Timeline&, const CommandArray& commands, const std::shared_ptr<AssetCache>&) override {
    log->push_back("Begin " + name + " " + std::to_string(commands.size()));
  }
  void UpdateModule(Timeline&, float dt) override {
    if (logUpdates) log->push_back("Update " + name + " " + std::to_string(static_cast<int>(dt * 1000.0f)));
  }
  bool BlocksInput() override { return blocks; }
  bool OnInput(int x, int y, int w, int h) override {
    log->push_back("Input " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                   " " + std::to_string(h));
    return accepts;
  }
  void OnVariablesChanged(const VariableDictionary& variables) override {
    std::string text = "Vars " + name;
    for (const auto& [k, v] : variables) text += " " + k + "=" + v;
    log->push_back(text);
  }
  void OnReset() override { log->push_back("Reset " + name); }

  std::string name;
  Log* log;
  std::vector<std::string> handles;
  std::vector<std::string> endsSegment;
  std::function<bool(Timeline&, const CommandPtr&)> onApply;  // tried before `handles`
  std::string asset;  // requested from the cache in Prepare when set
  int prepares = 0;
  std::string throwOnApply;
  bool throwInPrepare = false;
  bool logUpdates = false;
  bool blocks = false;
  bool accepts = false;
};

// Distinct exact types for the registry tests.
template <int N>
class TypedModule : public RecordingModule {
 public:
  using RecordingModule::RecordingModule;
};

// A plain command no module of the tests knows by class.
class MarkCommand : public Command {};

template <class T = MarkCommand>
std::shared_ptr<T> Cmd(const std::string& id, float startTime = 0.0f) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = startTime;
  return c;
}

using chaptertest::MakeChapter;
using chaptertest::StateCommands;

inline Log Only(const Log& log, const std::string& prefix) {
  Log out;
  for (const auto& l : log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetStatics();
    platform::App::Reset();
    ResourceProvider::ResetProvider();
    TestLoader::Drop();
    TestLoader::delayFrames = 0;
    TestLoader::log = &log;
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    modules.clear();
    engine.reset();
    TestLoader::Drop();
    TestLoader::log = nullptr;
    Engine::ResetStatics();
    platform::App::Reset();
  }

  // Each N is its own exact type, so that the registry keeps them apart.
  template <int N>
  RecordingModule& AddModule(const std::string& name, int order) {
    auto module = std::make_unique<TypedModule<N>>(name, &log);
    Engine::RegisterModule(module.get(), false, order);
    modules.push_back(std::move(module));
    return *modules.back();
  }

  // One frame at 60 frames per second: late loads complete, then the engine updates.
  void Frame(const Engine::TapInput& tap = {}) {
    TestLoader::Tick();
    engine->Update(1.0f / 60.0f, tap);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until the pending loads have completed; the frame in which they complete stops
  // before the engine's update, so the engine stands where an immediate cache would leave it.
  void Settle() {
    for (int i = 0; i < 100 && TestLoader::HasPending(); ++i) {
      TestLoader::Tick();
      if (!TestLoader::HasPending()) break;
      engine->Update(1.0f / 60.0f, {});
    }
  }

  Timeline& Current() { return *engine->CurrentTimeline(); }

  Log log;
  std::vector<std::unique_ptr<RecordingModule>> modules;
  std::unique_ptr<Engine> engine;
};

}  // namespace enginetest
