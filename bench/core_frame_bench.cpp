// Frame cost of the object model: many components with an empty Update and many
// sequences that wait one frame at a time.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/reset_hooks.h"

namespace {

class Empty : public eng::Component {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
};

class Looper : public eng::Component {};

eng::Routine EveryFrame(long* ticks) {
  for (;;) {
    ++*ticks;
    co_await eng::NextFrame{};
  }
}

void BM_CoreFrame(benchmark::State& state) {
  eng::ResetHooks::ResetAll();
  eng::Engine engine;
  const int components = static_cast<int>(state.range(0));
  const int sequences = static_cast<int>(state.range(1));
  for (int i = 0; i < components; ++i) {
    engine.activeScene().CreateGameObject("c")->AddComponent<Empty>();
  }
  long ticks = 0;
  for (int i = 0; i < sequences; ++i) {
    auto* host = engine.activeScene().CreateGameObject("s")->AddComponent<Looper>();
    host->StartCoroutine(EveryFrame(&ticks));
  }
  engine.Tick(1.f / 60.f);
  for (auto _ : state) engine.Tick(1.f / 60.f);
  state.counters["sequence_ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_CoreFrame)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
