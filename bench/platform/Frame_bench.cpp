// One frame over 10,000 objects, each with one no-op updating component, against a bare loop
// making the same number of virtual no-op calls.
#include <memory>
#include <vector>

#include "NoOp.h"
#include "common/BenchMain.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"

namespace {

constexpr int kObjects = 10000;

void Frame10k(benchmark::State& state) {
  platform::App::Reset();
  platform::App& app = platform::App::Current();
  platform::GameObject* root = platform::GameObject::Create("root");
  for (int i = 0; i < kObjects; ++i) {
    // A shallow tree of groups, as a scene would have; the update list does not walk it.
    platform::GameObject* group =
        i % 100 == 0 ? root : root->GetChild(root->childCount() - 1);
    platform::GameObject* o = platform::GameObject::Create("o", group);
    bench_platform::AddNoOpComponent(*o);
  }
  app.Tick(1.0f / 60.0f);  // Start
  if (app.updatingCount() != static_cast<std::size_t>(kObjects)) state.SkipWithError("setup");
  for (auto _ : state) app.Tick(1.0f / 60.0f);
  platform::App::Reset();
}

void BareLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<bench_platform::Updatable>> owned;
  std::vector<bench_platform::Updatable*> list;
  for (int i = 0; i < kObjects; ++i) {
    owned.push_back(bench_platform::MakeNoOpUpdatable());
    list.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (bench_platform::Updatable* u : list) u->Update();
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Frame10k)->Name("platform.frame_10k");
BENCHMARK(BareLoop)->Name("platform.frame_10k@bare_virtual_loop");
