/*
 * Plays generated clips through eng::AudioMixer without an audio device and compares the mixed
 * samples, or the voice state, with values worked out by hand. Play hands back a voice id, the
 * mixer's clock moves forward through Mix or Advance, and later calls use the id to change or
 * query the voice. Output is interleaved stereo, so frame f sits at index 2 * f on the left and 2
 * * f + 1 on the right. Block lengths are chosen around clip ends and loop points, so changing a
 * frame count usually moves what the checks look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_test_clips.h"

namespace {

using audio_test::Dc;
using audio_test::Sine;

// Each call continues where the last one stopped, so consecutive calls give one unbroken stream in
// blocks.
std::vector<float> MixFrames(eng::AudioMixer& m, int frames) {
  std::vector<float> out(size_t(frames) * 2);
  m.Mix(out.data(), frames);
  return out;
}

// Compares samples two apart, which keeps left with left and right with right. A step between the
// previous block and this one is not seen, so callers also check out[0].
float MaxStep(const std::vector<float>& stereo) {
  float worst = 0;
  for (size_t i = 2; i < stereo.size(); ++i)
    worst = std::max(worst, std::fabs(stereo[i] - stereo[i - 2]));
  return worst;
}

TEST(AudioMixer, MonoPlaysOnBothSidesAtItsVolumeAndEnds) {
  eng::AudioMixer m(48000);
  auto clip = Dc("dc", 0.01f, 0.5f);  // 480 frames
  const eng::VoiceId v = m.Play(*clip, 0.5f, false);
  ASSERT_NE(v, 0u);
  auto out = MixFrames(m, 256);
  // 0.5 level times 0.5 volume. The very first frame is already at full value, so a new voice has
  // no fade-in, and mono is not made quieter by going to two sides.
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  EXPECT_FLOAT_EQ(out[511], 0.25f);
  EXPECT_TRUE(m.IsActive(v));
  out = MixFrames(m, 256);
  // The second block begins at frame 256, so its frame 223 is clip frame 479 and its frame 224
  // must already be silent.
  EXPECT_FLOAT_EQ(out[2 * 223], 0.25f);  // frame 479 is the clip's last
  EXPECT_FLOAT_EQ(out[2 * 224], 0.f);
  EXPECT_FALSE(m.IsActive(v));
  EXPECT_EQ(m.activeVoiceCount(), 0u);
}

TEST(AudioMixer, StereoKeepsItsSides) {
  eng::AudioMixer m(48000);
  std::vector<float> s(200);
  for (size_t i = 0; i < s.size(); i += 2) s[i] = 0.4f, s[i + 1] = -0.2f;
  auto clip = eng::AudioClip::Create("lr", 2, 48000, s);
  m.Play(*clip, 1.f, false);
  auto out = MixFrames(m, 50);
  EXPECT_FLOAT_EQ(out[20], 0.4f);
  EXPECT_FLOAT_EQ(out[21], -0.2f);
}

// A long clip (music) keeps 16-bit samples: it reports the same frames and length,
// values of a 16-bit file come back exact, and it mixes like the float samples it was
// made from to within one step, on both sides and through its loop seam.
TEST(AudioMixer, LongClipsKeepSixteenBitSamplesAndMixTheSame) {
  // Both sides together come to slightly more than kPcm16From samples, enough for Create to keep
  // 16-bit data instead of floats.
  const size_t frames = eng::AudioClip::kPcm16From / 2 + 7;
  std::vector<float> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    s[2 * i] = 0.5f * std::sin(float(i) * 0.01f);
    s[2 * i + 1] = float(int(i % 200) - 100) / 32768.f;  // what a 16-bit file holds
  }
  auto clip = eng::AudioClip::Create("long", 2, 48000, s);
  ASSERT_TRUE(clip->isLoaded());
  EXPECT_EQ(clip->buffer(), nullptr);
  ASSERT_NE(clip->pcm16(), nullptr);
  EXPECT_EQ(clip->samples(), int(frames));
  EXPECT_FLOAT_EQ(clip->length(), float(double(frames) / 48000.0));
  const std::vector<int16_t>& kept = *clip->pcm16();
  // A stride of 997 shares no factor with the pattern's period of 200, so the spot checks land on
  // many different values.
  for (size_t i = 0; i < frames; i += 997) EXPECT_EQ(kept[2 * i + 1], int16_t(int(i % 200) - 100));

  // The same samples as float: a clip just under the size, padded with silence.
  std::vector<float> head(s.begin(), s.begin() + 4000);
  // 2000 frames are enough: 1500 output frames at 44100 read about 1633 source frames at 48000, so
  // neither voice reaches its end and the loop flag has no effect here.
  auto shortClip = eng::AudioClip::Create("short", 2, 48000, head);
  ASSERT_NE(shortClip->buffer(), nullptr);
  eng::AudioMixer a(44100), b(44100);  // resampled: reads between samples too
  a.Play(*clip, 0.8f, true);
  b.Play(*shortClip, 0.8f, true);
  const auto outA = MixFrames(a, 1500), outB = MixFrames(b, 1500);
  for (size_t i = 0; i < outA.size(); ++i) ASSERT_NEAR(outA[i], outB[i], 1.f / 32768.f) << i;

  // Through the seam: the end of the clip runs into its start.
  eng::AudioMixer c(48000);
  // Starts ten frames before the end. Output frames 0 to 9 are the tail, frame 10 is clip frame 0,
  // and so frame 12 must match clip frame 2.
  const eng::VoiceId v = c.Play(*clip, 1.f, true, 1.f, double(frames - 10) / 48000.0);
  const auto seam = MixFrames(c, 20);
  EXPECT_TRUE(c.IsActive(v));
  EXPECT_NEAR(seam[2 * 12], s[2 * 2], 1.f / 32768.f);
  EXPECT_NEAR(seam[2 * 12 + 1], s[2 * 2 + 1], 1.f / 32768.f);
}

TEST(AudioMixer, LoopsWrapAroundWithoutEnding) {
  eng::AudioMixer m(48000);
  auto clip = Sine("sine", 0.01f, 100.f);  // one whole cycle
  const eng::VoiceId v = m.Play(*clip, 1.f, true);
  for (int i = 0; i < 10; ++i) MixFrames(m, 100);
  EXPECT_TRUE(m.IsActive(v));
  // 1000 frames is two passes of 480 plus 40, so the position is 40 / 48000 s, counted within the
  // clip and not since Play.
  EXPECT_NEAR(m.PositionOf(v), std::fmod(1000.0 / 48000.0, 0.01), 1e-6);
  m.SetLoop(v, false);
  // Starting from frame 40, the end comes after 440 more frames, and without the loop flag the
  // voice finishes there.
  MixFrames(m, 480);
  EXPECT_FALSE(m.IsActive(v));
}

TEST(AudioMixer, VolumeChangesGlideAndStopsFadeOut) {
  eng::AudioMixer m(48000);
  auto clip = Dc("dc", 1.f, 1.f);
  const eng::VoiceId v = m.Play(*clip, 1.f, true);
  MixFrames(m, 64);
  m.SetVolume(v, 0.f);
  EXPECT_FLOAT_EQ(m.VolumeOf(v), 0.f);  // the target is known at once
  auto out = MixFrames(m, 512);
  EXPECT_GT(out[0], 0.9f);  // ...and reached over the block, no jump
  EXPECT_NEAR(out[2 * 511], 0.f, 0.01f);
  // Going from 1 to 0 over 512 frames takes steps of about 0.002, while a sudden change would show
  // as a step near 1.
  EXPECT_LT(MaxStep(out), 0.01f);
  m.SetVolume(v, 1.f);
  MixFrames(m, 512);
  m.Stop(v);
  // The id goes inactive at once although the fade is still to be heard in the next block.
  EXPECT_FALSE(m.IsActive(v));
  out = MixFrames(m, 1024);
  EXPECT_GT(out[0], 0.9f);
  EXPECT_LT(MaxStep(out), 0.01f);  // a ~6 ms fade, not a click
  EXPECT_FLOAT_EQ(out[2 * 1000], 0.f);
}

TEST(AudioMixer, PausedVoicesHoldTheirPlace) {
  eng::AudioMixer m(48000);
  auto clip = Dc("dc", 0.1f, 0.5f);
  const eng::VoiceId v = m.Play(*clip, 1.f, false);
  MixFrames(m, 100);
  m.SetPaused(v, true);
  auto out = MixFrames(m, 100);
  EXPECT_FLOAT_EQ(out[10], 0.f);
  EXPECT_TRUE(m.IsPaused(v));
  // The 100 paused frames do not count towards the position.
  EXPECT_NEAR(m.PositionOf(v), 100.0 / 48000, 1e-9);
  m.SetPaused(v, false);
  out = MixFrames(m, 100);
  EXPECT_FLOAT_EQ(out[10], 0.5f);
}

TEST(AudioMixer, ResamplesOtherRatesAndPitch) {
  eng::AudioMixer m(48000);
  auto half = Dc("half rate", 0.01f, 0.5f, 24000);  // 240 frames = 480 output frames
  const eng::VoiceId v = m.Play(*half, 1.f, false);
  // 470 output frames use 235 of the 240 source frames; the next 20 would need 245, so the voice
  // ends in that block.
  MixFrames(m, 470);
  EXPECT_TRUE(m.IsActive(v));
  MixFrames(m, 20);
  EXPECT_FALSE(m.IsActive(v));
  auto full = Dc("full rate", 0.01f, 0.5f);
  const eng::VoiceId fast = m.Play(*full, 1.f, false, 2.f);
  // At pitch 2 the 480 frames are used up after 240 output frames.
  MixFrames(m, 245);
  EXPECT_FALSE(m.IsActive(fast));
}

TEST(AudioMixer, ManyLoudVoicesBendInsteadOfClipping) {
  eng::AudioMixer m(48000);
  auto clip = Sine("loud", 0.1f, 300.f);
  // The voices run in phase with a peak of 0.5, so their plain sum would reach about 6.
  for (int i = 0; i < 12; ++i) m.Play(*clip, 1.f, false);
  auto out = MixFrames(m, 2048);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.9f);
  EXPECT_LE(peak, 1.f);
}

TEST(AudioMixer, AFullMixerMakesRoomByDroppingTheOldestOneShot) {
  eng::AudioMixer m(48000);
  auto clip = Dc("dc", 1.f);
  const eng::VoiceId music = m.Play(*clip, 1.f, true);
  const eng::VoiceId first = m.Play(*clip, 1.f, false);
  for (size_t i = 2; i < eng::AudioMixer::kMaxVoices; ++i) m.Play(*clip, 1.f, false);
  EXPECT_EQ(m.activeVoiceCount(), eng::AudioMixer::kMaxVoices);
  // One voice more than fits. The looping voice is older than `first`, yet it is passed over when
  // a place is needed.
  const eng::VoiceId newest = m.Play(*clip, 1.f, false);
  EXPECT_TRUE(m.IsActive(newest));
  EXPECT_TRUE(m.IsActive(music));
  EXPECT_FALSE(m.IsActive(first));
}

TEST(AudioMixer, AdvanceMovesVoicesWithoutSound) {
  eng::AudioMixer m(48000);
  auto clip = Dc("dc", 0.5f);
  const eng::VoiceId v = m.Play(*clip, 1.f, false);
  m.Advance(12000);
  EXPECT_NEAR(m.PositionOf(v), 0.25, 1e-9);
  // 24000 frames are exactly the clip's 0.5 s, and reaching the end this way finishes the voice
  // just as mixing does.
  m.Advance(12000);
  EXPECT_FALSE(m.IsActive(v));
}

TEST(AudioMixer, ClipsWithoutSamplesDoNotPlay) {
  eng::AudioMixer m;
  auto pending = eng::AudioClip::CreatePending("later");
  EXPECT_EQ(m.Play(*pending, 1.f, false), 0u);
  EXPECT_FALSE(m.IsActive(0));
  // An unknown id answers -1, which can't be confused with a voice at volume 0.
  EXPECT_EQ(m.VolumeOf(12345), -1.f);
}

}  // namespace
