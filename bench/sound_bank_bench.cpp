// The cost of making the game's sounds: every effect and texture loop (made at
// start-up as they are first asked for) and one music loop (made in the
// background the first time it plays, then cached).

#include <benchmark/benchmark.h>

#include "audio/sound_bank.h"

static void BM_RenderAllEffectsAndLoops(benchmark::State& state) {
  for (auto _ : state) {
    for (const golf::SoundSpec& s : golf::SoundBank::Catalogue())
      if (s.kind != golf::SoundSpec::Kind::Music)
        benchmark::DoNotOptimize(golf::SoundBank::Render(s.name));
  }
}
BENCHMARK(BM_RenderAllEffectsAndLoops)->Unit(benchmark::kMillisecond);

static void BM_RenderMusicLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(golf::SoundBank::Render("music_forest"));
}
BENCHMARK(BM_RenderMusicLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
