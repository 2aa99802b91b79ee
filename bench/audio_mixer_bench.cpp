// What the audio thread spends mixing one device block (512 frames, about 11 ms
// of sound at 48 kHz) with many voices playing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

static void BM_MixBlock(benchmark::State& state) {
  eng::AudioMixer mixer(48000);
  std::vector<float> s(48000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.1f * std::sin(0.03f * float(i));
  auto mono = eng::AudioClip::Create("mono", 1, 48000, s);
  std::vector<float> st(2 * 44100, 0.05f);
  auto stereo = eng::AudioClip::Create("stereo", 2, 44100, st);  // resampled
  for (int i = 0; i < state.range(0); ++i)
    mixer.Play(i % 4 ? *mono : *stereo, 0.5f, true, 1.f + 0.01f * float(i));
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

BENCHMARK_MAIN();
