/*
 * Checks WAV writing and reading through temporary files, and the synth helpers on buffers in
 * memory. The WAV tests write known samples, read them back and then damage the bytes in several
 * ways. The synth tests measure results, such as loudness, peak or the jump at a loop point,
 * rather than comparing whole waveforms. Fixed seeds keep the noise the same from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/audio/synth.h"
#include "platform/audio/wav_file.h"
#include "support/engine_test.h"

namespace {

namespace synth = eng::synth;

TEST(WavFile, RoundTripsFloatExactlyAndPcmClosely) {
  testing_support::TempDir dir;
  std::vector<float> s = {0.f, 0.5f, -0.5f, 0.999f, -1.f, 0.25f};
  ASSERT_TRUE(eng::WriteWav(dir.path() / "f.wav", s, 2, 44100, eng::WavFormat::Float32));
  auto f = eng::ReadWav(dir.path() / "f.wav");
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->channels, 2);
  EXPECT_EQ(f->frequency, 44100);
  EXPECT_EQ(f->samples, s);
  ASSERT_TRUE(eng::WriteWav(dir.path() / "p.wav", s, 1, 48000, eng::WavFormat::Pcm16));
  auto p = eng::ReadWav(dir.path() / "p.wav");
  ASSERT_TRUE(p.has_value());
  ASSERT_EQ(p->samples.size(), s.size());
  // The allowance is about two 16-bit steps, for rounding and scaling at full level.
  for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(p->samples[i], s[i], 1.f / 16000);
}

TEST(WavFile, DamagedFilesAreRefused) {
  testing_support::TempDir dir;
  std::vector<float> s(100, 0.1f);
  ASSERT_TRUE(eng::WriteWav(dir.path() / "ok.wav", s, 1, 48000, eng::WavFormat::Float32));
  std::string bytes;
  {
    std::ifstream in(dir.path() / "ok.wav", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(dir.path() / name, std::ios::binary) << content;
    return dir.path() / name;
  };
  EXPECT_FALSE(eng::ReadWav(write("text.wav", "hello, not a sound")).has_value());
  // After a 44-byte header this leaves 16 bytes, four samples of the hundred that were written.
  EXPECT_FALSE(eng::ReadWav(write("cut.wav", bytes.substr(0, 60))).has_value());
  std::string nan = bytes;
  const float bad = std::nanf("");
  // Overwrites the first sample, right behind the 44-byte header; a single NaN is enough for the
  // whole file to be refused.
  nan.replace(44, 4, reinterpret_cast<const char*>(&bad), 4);
  EXPECT_FALSE(eng::ReadWav(write("nan.wav", nan)).has_value());
  EXPECT_FALSE(eng::ReadWav(dir.path() / "missing.wav").has_value());
}

TEST(Synth, NormalizeMeetsLoudnessUnlessThePeakForbidsIt) {
  synth::Mono quietSine(48000);
  for (size_t i = 0; i < quietSine.size(); ++i) quietSine[i] = 0.01f * std::sin(0.05f * float(i));
  synth::Normalize(quietSine, 1, 48000, -20.f, -1.f);
  auto l = synth::Measure(quietSine, 1, 48000);
  EXPECT_NEAR(synth::GainToDb(l.loudness), -20.f, 0.05f);

  synth::Mono spike(48000, 0.001f);
  spike[100] = 0.3f;  // a click: loudness would need far more gain than the peak allows
  // The peak limit of -1 dB is about 0.891, so the gain stops near 0.891 / 0.3, roughly 3 times,
  // and the loudness target is missed.
  synth::Normalize(spike, 1, 48000, -10.f, -1.f);
  l = synth::Measure(spike, 1, 48000);
  EXPECT_NEAR(synth::GainToDb(l.peak), -1.f, 0.01f);
}

// A jump at the loop point far beyond the signal's own steps is a click.
float SeamRatio(const synth::Mono& m) {
  // The small floor avoids dividing by zero on a flat signal.
  float local = 1e-6f;
  // Takes the largest step near either end as the signal's normal movement. The indexes need at
  // least 256 samples.
  for (size_t i = 1; i < 256; ++i) {
    local = std::max(local, std::fabs(m[i] - m[i - 1]));
    local = std::max(local, std::fabs(m[m.size() - i] - m[m.size() - i - 1]));
  }
  return std::fabs(m.front() - m.back()) / local;
}

TEST(Synth, FoldingAndCrossfadingMakeSeamlessLoops) {
  // Notes ringing past the loop end come back at its start.
  synth::Mono ring;
  const synth::Mode mode[] = {{440.f, 1.5f, 1.f}};
  synth::AddModal(ring, 48000, 0.8, mode, 0.5f);
  synth::FoldTail(ring, 48000);
  ASSERT_EQ(ring.size(), 48000u);
  EXPECT_LT(SeamRatio(ring), 1.5f);

  // Noise with no period of its own: a crossfade hides the join.
  synth::Noise noise(7);
  synth::Mono texture(48000 + 4800);
  synth::OnePole lp;
  lp.SetCutoff(400.f, 48000);
  for (float& s : texture) s = lp.Lowpass(noise.White());
  // Copied before CrossfadeLoop changes `texture` in place, to show that the same noise fails
  // without it.
  synth::Mono raw(texture.begin(), texture.begin() + 48000);
  EXPECT_GT(SeamRatio(raw), 1.5f);  // the plain cut clicks
  synth::CrossfadeLoop(texture, 48000, 4800);
  EXPECT_LT(SeamRatio(texture), 1.5f);
}

TEST(Synth, SameSeedSameSound) {
  synth::Mono a, b;
  synth::AddPluck(a, 48000, 0, 220.f, 0.5f, 0.5f, 0.5f, 42);
  synth::AddPluck(b, 48000, 0, 220.f, 0.5f, 0.5f, 0.5f, 42);
  EXPECT_EQ(a, b);
  synth::Mono c;
  synth::AddPluck(c, 48000, 0, 220.f, 0.5f, 0.5f, 0.5f, 43);
  // Guards against a seed that is accepted but ignored.
  EXPECT_NE(a, c);
}

}  // namespace
