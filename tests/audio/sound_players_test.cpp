// The game's and the menu's sound players: effective volumes, loops, music and
// the settings reloads.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/audio_manager.h"
#include "audio/audio_setup.h"
#include "audio/menu_audio.h"
#include "audio/sound_bank.h"
#include "persistence/save_keys.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "support/engine_test.h"

namespace {

using golf::AudioManager;
using golf::MenuAudio;
using Kind = eng::AudioEvent::Kind;
namespace SaveKeys = golf::SaveKeys;

// A constant 0.1 signal at 48000 samples per second, so the default 0.2 s gives 9600 samples. The
// name matters more than the sound: the audio system's event log carries it, and OneShotVolume
// finds a play by it.
eng::AudioClipPtr TestClip(const std::string& name, float seconds = 0.2f) {
  return eng::AudioClip::Create(name, 1, 48000, std::vector<float>(size_t(seconds * 48000), 0.1f));
}

// Writes the stored settings only. The players work from copies they read when they start, so call
// this before BuildGameAudio or BuildMenuAudio; a later write has no effect on a player until one
// of its Reload methods runs.
void StoreSettings(int soundOn, int musicOn, float sound, float music) {
  SaveKeys::SoundVolumeOn.Set(soundOn);
  SaveKeys::MusicVolumeOn.Set(musicOn);
  SaveKeys::SoundVolume.Set(sound);
  SaveKeys::MusicVolume.Set(music);
}

// Each test stores settings, builds one player, calls it and then reads the outcome from two
// places: the audio system's event log for what was started or stopped, and the mixer for how loud
// a running voice is.
class SoundPlayersTest : public testing_support::EngineTest {
 public:
  // The base set-up runs first because the audio system is fetched after it. A null here is a
  // fatal failure, so the test body is not run and the helpers can use the pointer unchecked.
  void SetUp() override {
    EngineTest::SetUp();
    audio = eng::AudioSystem::Get();
    ASSERT_NE(audio, nullptr);
  }

  // The source gets an object of its own so that Count can tell the loops apart by object name.
  // The 2 s clip bears that same name.
  eng::AudioSource* LoopSource(eng::GameObject& parent, const char* name) {
    eng::GameObject* go = scene().CreateGameObject(name, &parent.transform());
    auto* s = go->AddComponent<eng::AudioSource>();
    // With this off, a Play event for the loop can come only from the player under test, which the
    // counts of Play and Stop rely on.
    s->playOnAwake = false;
    s->SetLoop(true);
    s->SetClip(TestClip(name, 2.f));
    return s;
  }

  // The ball's sound player with small clips named after their fields.
  AudioManager* BuildGameAudio() {
    // The source for the one-shots sits on the same object as AudioManager.
    // AMissingSourceIsReportedNotFatal leaves it out on purpose.
    eng::GameObject* player = scene().CreateGameObject("Player");
    player->AddComponent<eng::AudioSource>()->playOnAwake = false;
    auto* am = player->AddComponent<AudioManager>();
    am->forestMusic = LoopSource(*player, "Forest Music");
    am->desertMusic = LoopSource(*player, "Desert Music");
    am->winterMusic = LoopSource(*player, "Winter Music");
    am->rollingGroundSound = LoopSource(*player, "Rolling Ground");
    am->rollingWoodSound = LoopSource(*player, "Rolling Wood");
    am->rollingPipeSound = LoopSource(*player, "Rolling Pipe");
    am->fireworkSound = LoopSource(*player, "Fireworks");
    // Giving each field a clip with the field's own name lets a test prove which field a method
    // played: if PlayWinSound used loseSound, OneShotVolume("winSound") would return -1.
    for (auto [field, clip] : std::initializer_list<std::pair<eng::AudioClipPtr*, const char*>>{
             {&am->fallSound, "fallSound"},
             {&am->wallSound, "wallSound"},
             {&am->obstacleSound, "obstacleSound"},
             {&am->hitSound, "hitSound"},
             {&am->potSound, "potSound"},
             {&am->winSound, "winSound"},
             {&am->outOfShotsSound, "outOfShotsSound"},
             {&am->loseSound, "loseSound"},
             {&am->endGameSound, "endGameSound"},
             {&am->clickSound, "clickSound"},
             {&am->purchaseSound, "purchaseSound"},
             {&am->coinSound, "coinSound"},
             {&am->coinSingleSound, "coinSingleSound"},
             {&am->popSound, "popSound"},
             {&am->thudSound, "thudSound"},
             {&am->stretchSound, "stretchSound"}})
      *field = TestClip(clip);
    // The sources and clips must be assigned before this frame, because on starting the player
    // already sets the music volume on its three tracks.
    Frames(1);  // Start
    return am;
  }

  // Same order as for the game's player: all fields first, then one frame, after which the
  // returned player has read the settings.
  MenuAudio* BuildMenuAudio() {
    eng::GameObject* menu = scene().CreateGameObject("Menu Manager");
    menu->AddComponent<eng::AudioSource>()->playOnAwake = false;
    auto* ma = menu->AddComponent<MenuAudio>();
    ma->backgroundMusic = LoopSource(*menu, "Background Music");
    // Undoes the false set by LoopSource. The menu's music has to start by itself, and the tests
    // expect it to be playing after the single frame below.
    ma->backgroundMusic->playOnAwake = true;
    ma->smallClickSound = TestClip("smallClickSound");
    ma->bigClickSound = TestClip("bigClickSound");
    ma->cancelSound = TestClip("cancelSound");
    ma->purchaseSound = TestClip("purchaseSound");
    ma->coinSound = TestClip("coinSound");
    ma->coinSingleSound = TestClip("coinSingleSound");
    ma->popSound = TestClip("popSound");
    Frames(1);
    return ma;
  }

  // The volume of the newest one-shot of that clip; -1 when it never played.
  float OneShotVolume(const std::string& clip) const {
    const auto& ev = audio->events();
    // Searched from the back because the log keeps earlier plays: after hitSound at 0.6, 0.3 and
    // 0, the answer is 0. The -1 for "never played" stays distinct from 0, which means played
    // silently.
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
      if (it->kind == Kind::PlayOneShot && it->clip == clip) return it->volume;
    return -1.f;
  }
  // Counts over the whole log, not since the last call, so an expected value is the total for that
  // object name so far in the test.
  int Count(Kind kind, const std::string& object) const {
    int n = 0;
    for (const auto& e : audio->events()) n += e.kind == kind && e.object == object;
    return n;
  }
  // Asks the mixer for the volume of the running voice, which shows whether a change reached the
  // sound being heard. For a stopped source the tests read the source's own volume() instead.
  float VoiceVolume(const eng::Ref<eng::AudioSource>& s) const {
    return audio->mixer().VolumeOf(s->voice());
  }

  // Not owned. Fetched again in SetUp, as each test gets a new fixture.
  eng::AudioSystem* audio = nullptr;
};

// One row per method: the expected volume is the effective effects volume times factor, so
// PlayWallSound(0.25) with effects at 0.6 must give 0.15. Methods without a volume argument have
// factor 1.
struct OneShotCase {
  const char* clip;
  std::function<void(AudioManager&)> play;
  float factor;  // of the effects volume
};

// The stretch sound has no row because its volume is a minimum with a cap, not a product; the
// tests check it separately.
const std::vector<OneShotCase>& GameOneShots() {
  static const std::vector<OneShotCase> cases = {
      {"fallSound", [](AudioManager& a) { a.PlayFallSound(0.5f); }, 0.5f},
      {"wallSound", [](AudioManager& a) { a.PlayWallSound(0.25f); }, 0.25f},
      {"obstacleSound", [](AudioManager& a) { a.PlayObstacleSound(0.75f); }, 0.75f},
      {"hitSound", [](AudioManager& a) { a.PlayHitSound(0.9f); }, 0.9f},
      {"potSound", [](AudioManager& a) { a.PlayPotSound(1.f); }, 1.f},
      {"winSound", [](AudioManager& a) { a.PlayWinSound(); }, 1.f},
      {"outOfShotsSound", [](AudioManager& a) { a.PlayOutOfShotsSound(); }, 1.f},
      {"loseSound", [](AudioManager& a) { a.PlayLoseSound(); }, 1.f},
      {"coinSound", [](AudioManager& a) { a.PlayCoinSound(); }, 1.f},
      {"coinSingleSound", [](AudioManager& a) { a.PlayCoinSingleSound(); }, 1.f},
      {"purchaseSound", [](AudioManager& a) { a.PlayPurchaseSound(); }, 1.f},
      {"endGameSound", [](AudioManager& a) { a.PlayEndGameSound(); }, 1.f},
      {"clickSound", [](AudioManager& a) { a.PlayClickSound(); }, 1.f},
      {"popSound", [](AudioManager& a) { a.PlayPopSound(); }, 1.f},
      {"thudSound", [](AudioManager& a) { a.PlayThudSound(); }, 1.f},
  };
  return cases;
}

TEST_F(SoundPlayersTest, GameEffectsPlayAtTheEffectiveVolumeSwitchedOnOrOff) {
  for (int soundOn : {1, 0}) {
    SCOPED_TRACE(soundOn ? "effects on" : "effects off");
    StoreSettings(soundOn, 1, 0.6f, 0.4f);
    AudioManager* am = BuildGameAudio();
    // Switching effects off turns the effective volume into 0 and does not suppress the call, so
    // every row is still expected to start a voice.
    const float effects = soundOn ? 0.6f : 0.f;
    EXPECT_FLOAT_EQ(am->SoundVolume(), effects);
    EXPECT_FLOAT_EQ(am->MusicVolume(), 0.4f);
    for (const OneShotCase& c : GameOneShots()) {
      // Taken just before the call, with no frame in between, so the difference of one is due to
      // this play alone, even when its volume is 0.
      const size_t voices = am->audioSource->oneShotCount();
      c.play(*am);
      EXPECT_FLOAT_EQ(OneShotVolume(c.clip), effects * c.factor) << c.clip;
      EXPECT_EQ(am->audioSource->oneShotCount(), int(voices) + 1) << c.clip << " still starts";
    }
    am->PlayStretchSound();
    // Here the cap has no effect: the results are 0.6 and 0. The next test goes above it.
    EXPECT_FLOAT_EQ(OneShotVolume("stretchSound"), std::min(effects, 0.7f));
    // The second round builds a new player that reads the changed switch. The first round's events
    // stay in the log, which is why OneShotVolume looks for the newest.
    eng::DestroyImmediate(&am->gameObject());
  }
}

TEST_F(SoundPlayersTest, TheStretchSoundIsCappedEvenAtFullVolume) {
  StoreSettings(1, 1, 1.f, 1.f);
  AudioManager* am = BuildGameAudio();
  am->PlayStretchSound();
  EXPECT_FLOAT_EQ(OneShotVolume("stretchSound"), AudioManager::kStretchVolumeCap);
  // The cap belongs to the stretch sound alone: another effect still reaches 1 with the same
  // settings.
  am->PlayHitSound(1.f);
  EXPECT_FLOAT_EQ(OneShotVolume("hitSound"), 1.f);
  // Below the cap the sound follows the setting exactly. This also rules out scaling by the cap,
  // since 0.5 times 0.7 would give 0.35.
  SaveKeys::SoundVolume.Set(0.5f);
  am->ReloadSoundVolume();
  am->PlayStretchSound();
  EXPECT_FLOAT_EQ(OneShotVolume("stretchSound"), 0.5f);
}

// A stored music volume of 0.4 with the switch off counts as 0, yet the track must really run, so
// that switching music on later can make it audible without starting it again.
TEST_F(SoundPlayersTest, MusicSwitchedOffStartsSilently) {
  StoreSettings(1, 0, 0.6f, 0.4f);
  AudioManager* am = BuildGameAudio();
  EXPECT_FLOAT_EQ(am->MusicVolume(), 0.f);
  am->PlayDesertMusic();
  EXPECT_TRUE(am->desertMusic->isPlaying());
  EXPECT_FLOAT_EQ(VoiceVolume(am->desertMusic), 0.f);
  EXPECT_FALSE(am->forestMusic->isPlaying());
}

// Describes one loop for the shared sequence below. The source is a pointer to member, so the
// table can be written before a player exists and is resolved with am->*c.source.
struct LoopCase {
  const char* object;
  std::function<void(AudioManager&, float, bool)> call;
  eng::Ref<eng::AudioSource> AudioManager::*source;
  bool scaled;  // the firework loop takes no volume of its own
};

// The ball can call these methods repeatedly with the same state, so a repeated play must not
// restart the loop and a repeated stop must not log another stop. The volume is taken over either
// way.
TEST_F(SoundPlayersTest, RollingLoopsChangeOnlyTheVolumeWhenAlreadyInTheAskedState) {
  const LoopCase cases[] = {
      {"Rolling Ground", [](AudioManager& a, float v, bool p) { a.PlayGroundRollSound(v, p); },
       &AudioManager::rollingGroundSound, true},
      {"Rolling Wood", [](AudioManager& a, float v, bool p) { a.PlayWoodRollSound(v, p); },
       &AudioManager::rollingWoodSound, true},
      {"Rolling Pipe", [](AudioManager& a, float v, bool p) { a.PlayPipeRollSound(v, p); },
       &AudioManager::rollingPipeSound, true},
      {"Fireworks", [](AudioManager& a, float, bool p) { a.PlayFireworkSound(p); },
       &AudioManager::fireworkSound, false},
  };
  StoreSettings(1, 1, 0.8f, 0.5f);
  AudioManager* am = BuildGameAudio();
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.object);
    eng::AudioSource* s = (am->*c.source).get();
    // With effects at 0.8, a roll at 0.5 must give 0.4, while the fireworks stay at 0.8 whatever
    // is passed.
    auto expected = [&](float v) { return 0.8f * (c.scaled ? v : 1.f); };

    c.call(*am, 0.5f, false);  // a stop while stopped: volume only
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), expected(0.5f));
    EXPECT_EQ(Count(Kind::Stop, c.object), 0);

    c.call(*am, 0.5f, true);
    ASSERT_TRUE(s->isPlaying());
    // Kept to detect a restart: the second play must leave this very voice running.
    const eng::VoiceId voice = s->voice();
    EXPECT_FLOAT_EQ(VoiceVolume(s), expected(0.5f));

    Frames(3);
    c.call(*am, 0.25f, true);  // a play while playing: volume only, no restart
    EXPECT_EQ(s->voice(), voice);
    EXPECT_EQ(Count(Kind::Play, c.object), 1);
    EXPECT_FLOAT_EQ(VoiceVolume(s), expected(0.25f));

    c.call(*am, 0.1f, false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), expected(0.1f));
    // Stopped already, so the Stop count stays at 1 while the volume still moves, for a roll to
    // 0.8 times 0.3 = 0.24.
    c.call(*am, 0.3f, false);
    EXPECT_EQ(Count(Kind::Stop, c.object), 1);
    EXPECT_FLOAT_EQ(s->volume(), expected(0.3f));
  }
  // With effects switched off the loops still start, silently.
  SaveKeys::SoundVolumeOn.Set(0);
  // The switch is only read again here; without this call the wood loop would start at 0.8.
  am->ReloadSoundPlayability();
  am->PlayWoodRollSound(1.f, true);
  EXPECT_TRUE(am->rollingWoodSound->isPlaying());
  EXPECT_FLOAT_EQ(VoiceVolume(am->rollingWoodSound), 0.f);
}

TEST_F(SoundPlayersTest, GameMusicFollowsMusicReloadsAtOnce) {
  StoreSettings(1, 1, 0.6f, 0.7f);
  AudioManager* am = BuildGameAudio();
  // All three tracks get the volume at the start, before any is played, so whichever one a mode
  // starts is right from its first moment.
  for (auto* s : {am->forestMusic.get(), am->desertMusic.get(), am->winterMusic.get()})
    EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  am->PlayForestMusic();
  EXPECT_FLOAT_EQ(VoiceVolume(am->forestMusic), 0.7f);

  SaveKeys::MusicVolumeOn.Set(0);
  am->ReloadMusicPlayability();  // no frame in between: silent at once
  EXPECT_FLOAT_EQ(VoiceVolume(am->forestMusic), 0.f);
  EXPECT_FLOAT_EQ(am->winterMusic->volume(), 0.f);
  EXPECT_TRUE(am->forestMusic->isPlaying());

  SaveKeys::MusicVolumeOn.Set(1);
  SaveKeys::MusicVolume.Set(0.2f);
  am->ReloadMusicPlayability();
  EXPECT_FLOAT_EQ(VoiceVolume(am->forestMusic), 0.7f);  // the volume in memory is still the old one
  // Only now is the stored 0.2 read, and it is passed on to the playing voice and to the idle
  // tracks alike.
  am->ReloadMusicVolume();
  EXPECT_FLOAT_EQ(VoiceVolume(am->forestMusic), 0.2f);
  EXPECT_FLOAT_EQ(am->desertMusic->volume(), 0.2f);
}

TEST_F(SoundPlayersTest, EffectsReloadsChangeOnlyTheCopyInMemory) {
  StoreSettings(1, 1, 0.6f, 0.7f);
  AudioManager* am = BuildGameAudio();
  am->PlayGroundRollSound(1.f, true);
  SaveKeys::SoundVolume.Set(0.3f);
  SaveKeys::SoundVolumeOn.Set(0);
  am->PlayHitSound(1.f);
  EXPECT_FLOAT_EQ(OneShotVolume("hitSound"), 0.6f);  // not reloaded yet
  // The stored switch is already 0 here, but this reload reads the volume alone, so the hit is
  // heard at 0.3. Only ReloadSoundPlayability below brings it to 0.
  am->ReloadSoundVolume();
  am->PlayHitSound(1.f);
  EXPECT_FLOAT_EQ(OneShotVolume("hitSound"), 0.3f);
  am->ReloadSoundPlayability();
  am->PlayHitSound(1.f);
  EXPECT_FLOAT_EQ(OneShotVolume("hitSound"), 0.f);
  EXPECT_FLOAT_EQ(VoiceVolume(am->rollingGroundSound), 0.6f);  // until the ball's next call
}

TEST_F(SoundPlayersTest, AFreshInstallationIsSilentUntilTheSettingsAreStored) {
  // The silence comes from the volumes, not the switches. The settings panel stores its authored
  // slider values on its first start, which ends this state.
  AudioManager* am = BuildGameAudio();  // nothing stored: switches on, volumes 0
  EXPECT_TRUE(am->canPlaySound);
  EXPECT_TRUE(am->canPlayMusic);
  EXPECT_FLOAT_EQ(am->SoundVolume(), 0.f);
  EXPECT_FLOAT_EQ(am->MusicVolume(), 0.f);
}

TEST_F(SoundPlayersTest, SceneBindingsReachTheOperationsByName) {
  StoreSettings(1, 1, 0.5f, 0.5f);
  AudioManager* am = BuildGameAudio();
  // Arguments for several parameters go in an array; a single one may be passed bare, as for
  // PlayHitSound below. Effects at 0.5 times the argument 0.5 give 0.25.
  EXPECT_TRUE(eng::CallMethod(*am, "PlayGroundRollSound", eng::Json::array({0.5, true})));
  EXPECT_TRUE(am->rollingGroundSound->isPlaying());
  EXPECT_FLOAT_EQ(am->rollingGroundSound->volume(), 0.25f);
  EXPECT_TRUE(eng::CallMethod(*am, "PlayGroundRollSound", eng::Json::array({0.0, false})));
  EXPECT_FALSE(am->rollingGroundSound->isPlaying());
  EXPECT_TRUE(eng::CallMethod(*am, "PlayHitSound", 0.5));
  EXPECT_FLOAT_EQ(OneShotVolume("hitSound"), 0.25f);
  EXPECT_TRUE(eng::CallMethod(*am, "PlayThudSound"));
  EXPECT_FLOAT_EQ(OneShotVolume("thudSound"), 0.5f);
  // One argument for a method with two parameters is an error, not a call with a default.
  EXPECT_THROW(eng::CallMethod(*am, "PlayWoodRollSound", 0.5), std::exception);
}

TEST_F(SoundPlayersTest, AMissingSourceIsReportedNotFatal) {
  eng::GameObject* player = scene().CreateGameObject("Player");
  auto* am = player->AddComponent<AudioManager>();
  // The clip is set so that the missing source is the only thing that can stop the hit from
  // playing.
  am->hitSound = TestClip("hitSound");
  // Drops earlier messages, so a match below must come from this player.
  eng::Log::ClearRecent();
  Frames(1);
  am->PlayHitSound(1.f);
  am->PlayGroundRollSound(1.f, true);
  am->PlayForestMusic();
  bool reported = false;
  for (const auto& m : eng::Log::Recent())
    reported |= m.text.find("needs an AudioSource") != std::string::npos;
  EXPECT_TRUE(reported);
}

// Unlike AudioManager, the menu's reloads leave the playing music alone: they refresh the copy
// that MusicVolume() reports, and SetBackgroundMusicVolume then applies it to the source.
TEST_F(SoundPlayersTest, MenuMusicChangesOnlyWithSetBackgroundMusicVolume) {
  StoreSettings(1, 1, 0.6f, 0.7f);
  MenuAudio* ma = BuildMenuAudio();
  ASSERT_TRUE(ma->backgroundMusic->isPlaying());
  EXPECT_FLOAT_EQ(VoiceVolume(ma->backgroundMusic), 0.7f);

  SaveKeys::MusicVolumeOn.Set(0);
  ma->ReloadMusicPlayability();
  EXPECT_FLOAT_EQ(ma->MusicVolume(), 0.f);
  EXPECT_FLOAT_EQ(VoiceVolume(ma->backgroundMusic), 0.7f);  // still heard
  ma->SetBackgroundMusicVolume();
  EXPECT_FLOAT_EQ(VoiceVolume(ma->backgroundMusic), 0.f);

  SaveKeys::MusicVolumeOn.Set(1);
  SaveKeys::MusicVolume.Set(0.3f);
  ma->ReloadMusicPlayability();
  ma->ReloadMusicVolume();
  // Both reloads have run and the copy is 0.3, but the voice keeps the 0 applied last.
  EXPECT_FLOAT_EQ(VoiceVolume(ma->backgroundMusic), 0.f);
  ma->SetBackgroundMusicVolume();
  EXPECT_FLOAT_EQ(VoiceVolume(ma->backgroundMusic), 0.3f);
}

TEST_F(SoundPlayersTest, MenuEffectsPlayAtTheEffectiveVolume) {
  const std::pair<const char*, void (MenuAudio::*)()> cases[] = {
      {"smallClickSound", &MenuAudio::PlaySmallClickSound},
      {"bigClickSound", &MenuAudio::PlayBigClickSound},
      {"cancelSound", &MenuAudio::PlayCancelSound},
      {"purchaseSound", &MenuAudio::PlayPurchaseSound},
      {"coinSound", &MenuAudio::PlayCoinsSound},
      {"coinSingleSound", &MenuAudio::PlayCoinSingleSound},
      {"popSound", &MenuAudio::PlayPopSound},
  };
  StoreSettings(1, 1, 0.45f, 0.7f);
  MenuAudio* ma = BuildMenuAudio();
  for (auto [clip, play] : cases) {
    (ma->*play)();
    EXPECT_FLOAT_EQ(OneShotVolume(clip), 0.45f) << clip;
  }
  // The second pass replays the same clips. As the newest event counts, a method that skipped
  // playing when switched off would still show 0.45 and fail.
  SaveKeys::SoundVolumeOn.Set(0);
  ma->ReloadSoundPlayability();
  for (auto [clip, play] : cases) {
    (ma->*play)();
    EXPECT_FLOAT_EQ(OneShotVolume(clip), 0.f) << clip;
  }
}

// The set-up helpers wire the bank's real clips; music starts once it is made.
TEST_F(SoundPlayersTest, TheSetUpHelpersWireEveryClip) {
  StoreSettings(1, 1, 0.6f, 0.7f);
  eng::GameObject* player = scene().CreateGameObject("Player");
  AudioManager& am = golf::AddGameAudio(*player);
  eng::GameObject* menu = scene().CreateGameObject("Menu Manager");
  MenuAudio& ma = golf::AddMenuAudio(*menu);
  Frames(1);
  // The effects must be ready after a single frame, as a click or hit cannot wait for its clip.
  // Music clips are made on demand instead, as checked further down.
  for (const eng::AudioClipPtr* c :
       {&am.fallSound, &am.wallSound, &am.obstacleSound, &am.hitSound, &am.potSound, &am.winSound,
        &am.outOfShotsSound, &am.loseSound, &am.endGameSound, &am.clickSound, &am.purchaseSound,
        &am.coinSound, &am.coinSingleSound, &am.popSound, &am.thudSound, &am.stretchSound,
        &ma.smallClickSound, &ma.bigClickSound, &ma.cancelSound}) {
    ASSERT_NE(*c, nullptr);
    EXPECT_TRUE((*c)->isLoaded()) << (*c)->name();
  }
  for (auto* s : {am.forestMusic.get(), am.desertMusic.get(), am.winterMusic.get(),
                  am.rollingGroundSound.get(), am.rollingWoodSound.get(), am.rollingPipeSound.get(),
                  am.fireworkSound.get(), ma.backgroundMusic.get()}) {
    // Fatal checks, because the lines after them dereference the source and its clip.
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_TRUE(s->loop());
  }
  // The menu's music was asked for at once; the game's only when a mode starts it.
  EXPECT_TRUE(ma.backgroundMusic->isPlaying());
  EXPECT_FALSE(am.desertMusic->clip()->isLoaded());
  // Asks for the track while its clip is not made yet; the request has to be remembered until the
  // clip is ready.
  am.PlayDesertMusic();
  // Without this wait the checks below would race with the background work. The frame after it
  // gives the source a chance to start its voice.
  golf::SoundBank::WaitForBackgroundWork();
  Frames(1);
  EXPECT_TRUE(am.desertMusic->clip()->isLoaded());
  // 0 stands for no voice. isPlaying() can be true as soon as music is asked for, so only a voice
  // proves that it has started.
  EXPECT_NE(am.desertMusic->voice(), 0u);
  EXPECT_FLOAT_EQ(VoiceVolume(am.desertMusic), 0.7f);
  EXPECT_NE(ma.backgroundMusic->voice(), 0u);
  EXPECT_FALSE(am.winterMusic->clip()->isLoaded());  // never played, never made
}

}  // namespace
