// The synthesised clips: finite, under the peak ceiling, of a sensible length,
// loudness where it was set, and loops that join without a click.

#include "audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/sound_names.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav_file.h"
#include "platform/core/application.h"
#include "support/engine_test.h"

namespace {

using golf::SoundBank;
using golf::SoundSpec;
namespace synth = eng::synth;

std::vector<std::string> AllNames() {
  std::vector<std::string> names;
  for (const SoundSpec& s : SoundBank::Catalogue()) names.push_back(s.name);
  return names;
}

// The loop point's jump against the largest step of the signal near it: a click
// is a jump far beyond what the sound itself does from sample to sample.
float SeamRatio(const std::vector<float>& x, int channels, int channel) {
  const size_t frames = x.size() / size_t(channels);
  auto at = [&](size_t f) { return x[f * size_t(channels) + size_t(channel)]; };
  float local = 1e-6f;
  for (size_t i = 1; i < 480; ++i) {
    local = std::max(local, std::fabs(at(i) - at(i - 1)));
    local = std::max(local, std::fabs(at(frames - i) - at(frames - i - 1)));
  }
  return std::fabs(at(0) - at(frames - 1)) / local;
}

class EveryClip : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClip, IsCleanAndBalanced) {
  const SoundSpec& spec = *SoundBank::Spec(GetParam());
  const eng::WavData d = SoundBank::Render(spec.name);
  ASSERT_FALSE(d.samples.empty());
  EXPECT_EQ(d.frequency, SoundBank::kRate);
  EXPECT_EQ(d.channels, spec.kind == SoundSpec::Kind::Music ? 2 : 1);

  const bool loop = spec.kind != SoundSpec::Kind::Effect;
  const double seconds = double(d.samples.size() / size_t(d.channels)) / d.frequency;
  const synth::Levels l = synth::Measure(d.samples, d.channels, d.frequency, spec.Window(seconds));
  EXPECT_TRUE(l.finite);
  EXPECT_LE(l.peak, synth::DbToGain(-1.f)) << "peak " << synth::GainToDb(l.peak) << " dBFS";
  EXPECT_GE(l.seconds, spec.minSeconds);
  EXPECT_LE(l.seconds, spec.maxSeconds);
  // Loudness is at its target, or the peak ceiling stopped it short (a click or
  // a knock cannot be as loud as a jingle without clipping).
  const float loudness = synth::GainToDb(l.loudness);
  const bool atCeiling = synth::GainToDb(l.peak) > SoundBank::kPeakDb - 0.05f;
  if (!atCeiling) {
    EXPECT_NEAR(loudness, spec.loudnessDb, 0.25f);
  }
  EXPECT_LE(loudness, spec.loudnessDb + 0.25f);
  EXPECT_GT(loudness, spec.loudnessDb - 12.f) << "far too quiet beside the others";

  if (loop) {
    for (int c = 0; c < d.channels; ++c)
      EXPECT_LT(SeamRatio(d.samples, d.channels, c), 2.f) << "channel " << c;
  } else {
    // One-shots start and end in silence.
    EXPECT_LT(std::fabs(d.samples.front()), 1e-3f);
    EXPECT_LT(std::fabs(d.samples.back()), 1e-3f);
  }
  if (spec.kind != SoundSpec::Kind::Music) {
    EXPECT_EQ(SoundBank::Render(spec.name).samples, d.samples) << "deterministic";
  }
}

INSTANTIATE_TEST_SUITE_P(SoundBank, EveryClip, ::testing::ValuesIn(AllNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(SoundBankCatalogue, HasEveryClipThePlayersNeed) {
  for (const char* name :
       {golf::sounds::kFall,        golf::sounds::kWall,        golf::sounds::kObstacle,
        golf::sounds::kHit,         golf::sounds::kPot,         golf::sounds::kWin,
        golf::sounds::kOutOfShots,  golf::sounds::kLose,        golf::sounds::kEndGame,
        golf::sounds::kClick,       golf::sounds::kPurchase,    golf::sounds::kCoin,
        golf::sounds::kCoinSingle,  golf::sounds::kPop,         golf::sounds::kThud,
        golf::sounds::kStretch,     golf::sounds::kSmallClick,  golf::sounds::kBigClick,
        golf::sounds::kCancel,      golf::sounds::kRollGround,  golf::sounds::kRollWood,
        golf::sounds::kRollPipe,    golf::sounds::kFirework,    golf::sounds::kMusicForest,
        golf::sounds::kMusicDesert, golf::sounds::kMusicWinter, golf::sounds::kMusicMenu})
    EXPECT_NE(SoundBank::Spec(name), nullptr) << name;
  EXPECT_EQ(SoundBank::Catalogue().size(), 27u);
}

TEST(SoundBankClips, AreSharedAndFoundByName) {
  eng::AudioClipPtr hit = SoundBank::Get(golf::sounds::kHit);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->isLoaded());
  EXPECT_EQ(SoundBank::Get(golf::sounds::kHit), hit);
  EXPECT_EQ(eng::AudioClips::Find(golf::sounds::kHit), hit);  // what templates use
  EXPECT_EQ(SoundBank::Get("no such sound"), nullptr);
  EXPECT_EQ(eng::AudioClips::Find("no such sound"), nullptr);
}

// These tests write odd files into the cache: a cache of their own, not the shared one.
class SoundBankCache : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Application::SetCachePath(dataDir / "cache");
  }
};

std::filesystem::path CacheFileOf(const std::string& name) {
  return SoundBank::CacheDirectory() / (name + "-v" + std::to_string(SoundBank::kVersion) + ".wav");
}

TEST_F(SoundBankCache, CachedMusicIsReadAsItIs) {
  const std::string name = golf::sounds::kMusicWinter;
  std::vector<float> marker(2 * 48000 * 13, 0.125f);
  ASSERT_TRUE(eng::WriteWav(CacheFileOf(name), marker, 2, 48000, eng::WavFormat::Float32));
  EXPECT_EQ(SoundBank::LoadOrMake(name, true).samples, marker);
}

TEST_F(SoundBankCache, UnusableCacheFilesAreMadeAgain) {
  const std::string name = golf::sounds::kHit;
  const eng::WavData fresh = SoundBank::Render(name);
  const auto file = CacheFileOf(name);
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "RIFF garbage"; }
  EXPECT_EQ(SoundBank::LoadOrMake(name, true).samples, fresh.samples);
  auto rewritten = eng::ReadWav(file);
  ASSERT_TRUE(rewritten.has_value());
  EXPECT_EQ(rewritten->samples, fresh.samples);
  // A readable file that cannot be this clip (stereo, far too long) is not taken.
  ASSERT_TRUE(eng::WriteWav(file, std::vector<float>(2 * 48000 * 5, 0.f), 2, 48000,
                            eng::WavFormat::Float32));
  EXPECT_EQ(SoundBank::LoadOrMake(name, true).samples, fresh.samples);
}

}  // namespace
