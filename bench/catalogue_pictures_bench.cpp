// The cost of drawing the store's pictures on the CPU (once per machine; then they
// come from the cache): a kit from its ball and club models, and a trail.

#include <benchmark/benchmark.h>

#include "store/catalogue_pictures.h"
#include "store/kit.h"
#include "store/trail.h"

static void BM_KitPicture(benchmark::State& state) {
  const auto kit = golf::Kit::Load("Catalogue/Kits/Champion");
  for (auto _ : state)
    benchmark::DoNotOptimize(golf::catalogue_pictures::DrawKitPicture(*kit, false));
}
BENCHMARK(BM_KitPicture)->Unit(benchmark::kMillisecond);

static void BM_TrailPicture(benchmark::State& state) {
  const auto trail = golf::Trail::Load("Catalogue/Trails/Candy");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        golf::catalogue_pictures::DrawTrailPicture(*trail, golf::catalogue_pictures::kCardSize));
}
BENCHMARK(BM_TrailPicture)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
