/*
 * Plays clips through audio sources on a silent device, where playback time moves on with the
 * frames the tests step. A source hands its main clip and its one-shots to the mixer as voices,
 * and the audio system logs each action as an event. The tests compare the three views: the
 * source's own state, the mixer's voices and volumes, and the event log. Clip loading, creation
 * from JSON templates and the rejection of bad samples are covered at the end.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_test_clips.h"
#include "platform/core/resources.h"
#include "support/engine_test.h"

namespace {

using audio_test::Dc;
using Kind = eng::AudioEvent::Kind;

// Gives each test the audio system and a way to build sources. The assertions in SetUp keep a test
// body from running without a system or on a real device.
class AudioSourceTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    audio = eng::AudioSystem::Get();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->isSilent());  // tests run headless
  }
  // The source gets its settings before any frame has run, so playOnAwake is already known when it
  // starts. A null clip is accepted, for sources that only play one-shots or get their clip later.
  eng::AudioSource* MakeSource(const char* name, eng::AudioClipPtr clip, bool playOnAwake = false) {
    auto* s = scene().CreateGameObject(name)->AddComponent<eng::AudioSource>();
    s->playOnAwake = playOnAwake;
    s->SetClip(clip);
    return s;
  }
  // Searches from the newest event backwards, so it returns the latest of that kind, or null if
  // there is none.
  const eng::AudioEvent* Last(Kind kind) const {
    const auto& ev = audio->events();
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
  eng::AudioSystem* audio = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnTheSilentDevice) {
  auto* s = MakeSource("Beep", Dc("beep", 0.5f));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Frames(20, 0.02f);  // 0.4 s
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 0.001f);
  // Six more frames bring the total to 0.52 s, just past the clip's 0.5 s.
  Frames(6, 0.02f);
  EXPECT_FALSE(s->isPlaying());
  const eng::AudioEvent* play = Last(Kind::Play);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->clip, "beep");
  EXPECT_EQ(play->object, "Beep");
  EXPECT_FLOAT_EQ(play->volume, 1.f);
}

TEST_F(AudioSourceTest, LoopsKeepPlayingUntilStopped) {
  auto* s = MakeSource("Loop", Dc("short", 0.1f));
  s->SetLoop(true);
  s->Play();
  // 0.6 s is six times the clip's length, so a source that did not loop would have ended long
  // before.
  Frames(30, 0.02f);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  ASSERT_NE(Last(Kind::Stop), nullptr);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachPlayingVoicesAtOnce) {
  auto* s = MakeSource("Music", Dc("music", 5.f));
  s->SetLoop(true);
  s->SetVolume(0.8f);
  s->Play();
  s->PlayOneShot(Dc("shot", 1.f), 0.5f);
  EXPECT_FLOAT_EQ(audio->mixer().VolumeOf(s->voice()), 0.8f);
  ASSERT_NE(Last(Kind::PlayOneShot), nullptr);
  // A one-shot's volume is multiplied by the source's: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(Last(Kind::PlayOneShot)->volume, 0.4f);
  s->SetVolume(0.2f);
  EXPECT_FLOAT_EQ(audio->mixer().VolumeOf(s->voice()), 0.2f);
  EXPECT_FLOAT_EQ(Last(Kind::Volume)->volume, 0.2f);
  s->SetMute(true);
  EXPECT_FLOAT_EQ(audio->mixer().VolumeOf(s->voice()), 0.f);
  s->SetMute(false);
  // Muting silences the voices without ending them, so the one-shot is still counted.
  EXPECT_EQ(s->oneShotCount(), 1);
  s->SetVolume(3.f);  // out of range: clamped
  EXPECT_FLOAT_EQ(s->volume(), 1.f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
  auto* s = MakeSource("Effects", nullptr);
  auto clip = Dc("tick", 0.1f);
  s->PlayOneShot(clip, 1.f);
  s->PlayOneShot(clip, 0.3f);
  EXPECT_EQ(s->oneShotCount(), 2);
  EXPECT_FALSE(s->isPlaying());  // one-shots are not the main clip
  // 0.16 s outlasts the 0.1 s clip, so both voices end without a call to Stop.
  Frames(8, 0.02f);
  EXPECT_EQ(s->oneShotCount(), 0);
  s->PlayOneShot(nullptr, 1.f);  // logged, nothing plays
  EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseResumes) {
  auto* s = MakeSource("Music", Dc("music", 1.f));
  s->Play();
  Frames(10, 0.02f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  // Two seconds pass, twice the clip's length. If time ran on during the pause, the clip would be
  // over; instead it resumes at the 0.2 s reached in ten frames.
  Frames(100, 0.02f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 0.001f);
}

// The automatic start waits for the first frame, which leaves time to set the clip. Deactivating
// the object stops the sound, and activating it starts the clip again without another frame.
TEST_F(AudioSourceTest, PlayOnAwakeStartsAtStartAndOnReEnable) {
  auto* s = MakeSource("Ambience", nullptr, true);
  s->SetClip(Dc("wind", 2.f));  // set after AddComponent, as code-built scenes do
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsVoices) {
  auto* s = MakeSource("Music", Dc("music", 5.f));
  s->Play();
  s->PlayOneShot(Dc("shot", 5.f));
  // One voice for the main clip and one for the one-shot; both have to go with the object.
  EXPECT_EQ(audio->mixer().activeVoiceCount(), 2u);
  eng::Destroy(&s->gameObject());
  Frames(1);
  EXPECT_EQ(audio->mixer().activeVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, AClipStillLoadingStartsWhenItsSamplesArrive) {
  int loads = 0;
  // The loader only counts its calls, so the test decides when the samples arrive.
  auto clip = eng::AudioClip::CreatePending("later", [&](eng::AudioClipPtr) { ++loads; });
  auto* s = MakeSource("Music", clip);
  s->Play();
  s->Play();
  EXPECT_EQ(loads, 1);  // the loader runs once
  EXPECT_TRUE(s->isPlaying());
  // Voice 0 means the mixer has no voice for the source yet, although the source already counts as
  // playing.
  EXPECT_EQ(s->voice(), 0u);
  Frames(3);
  EXPECT_EQ(s->voice(), 0u);
  // 48000 samples on one channel at 48000 Hz make one second, long enough to be still active after
  // the next frame.
  clip->SetData(1, 48000, std::vector<float>(48000, 0.1f));
  Frames(1);
  EXPECT_NE(s->voice(), 0u);
  EXPECT_TRUE(audio->mixer().IsActive(s->voice()));
}

TEST_F(AudioSourceTest, TemplatesNameClips) {
  eng::AudioClips::Add(Dc("template clip", 1.f));
  eng::Json tmpl = {{"name", "Speaker"},
                    {"components",
                     {{{"type", "AudioSource"},
                       {"clip", "template clip"},
                       {"volume", 0.25},
                       {"loop", true},
                       {"playOnAwake", false}}}}};
  eng::GameObject* go = eng::Resources::InstantiateJson(tmpl, "test/speaker");
  auto* s = go->GetComponent<eng::AudioSource>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->clip(), nullptr);
  EXPECT_EQ(s->clip()->name(), "template clip");
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_TRUE(s->loop());
  // One frame gives an automatic start its chance, so the next check shows that the template's
  // false was obeyed.
  Frames(1);
  EXPECT_FALSE(s->isPlaying());

  tmpl["components"][0]["clip"] = "no such clip";
  // An unknown clip name stops the creation with an error instead of giving a source that stays
  // silent.
  EXPECT_THROW(eng::Resources::InstantiateJson(tmpl, "test/bad speaker"), eng::TemplateError);
}

TEST(AudioClip, BadSamplesFailTheClip) {
  struct Case {
    int channels, rate;
    std::vector<float> samples;
  };
  // Each case breaks one rule: three channels, a rate of 1000, three samples that do not divide
  // over two channels, and a sample that is not a number.
  const Case cases[] = {{3, 48000, {0, 0, 0}},
                        {1, 1000, {0}},
                        {2, 48000, {0, 0, 0}},
                        {1, 48000, {0.f, std::nanf("")}}};
  for (const Case& c : cases) {
    auto clip = eng::AudioClip::Create("bad", c.channels, c.rate, c.samples);
    EXPECT_EQ(clip->loadState(), eng::AudioClip::LoadState::Failed);
    EXPECT_EQ(clip->buffer(), nullptr);
  }
  auto good = eng::AudioClip::Create("good", 2, 44100, std::vector<float>(44100 * 2));
  EXPECT_TRUE(good->isLoaded());
  // samples() counts per channel: 88200 values over two channels give 44100, which is one second
  // at 44100 Hz.
  EXPECT_EQ(good->samples(), 44100);
  EXPECT_FLOAT_EQ(good->length(), 1.f);
}

}  // namespace
