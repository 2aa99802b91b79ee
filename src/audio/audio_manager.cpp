/*
 * Plays the game's sound effects and music at the volumes kept in the saved settings. Short
 * effects go through OneShot on one shared audioSource, the rolling and firework sounds run on
 * sources of their own through Loop, and the music tracks start through StartMusic. Start has to
 * come first, as it finds the shared source and copies the saved switches and volumes into fields.
 * When a setting changes later, the matching Reload method copies it again, and for music also
 * passes the new volume to the tracks.
 */
#include "audio/audio_manager.h"

#include <algorithm>

#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
// The registered names are strings of their own: renaming a member in C++ leaves its string as it
// was, and whatever looks the member up by name depends on that string.
eng::TypeRegistration<AudioManager> registration("AudioManager", [](auto& t) {
  t.Field("audioSource", &AudioManager::audioSource);
  t.Field("forestMusic", &AudioManager::forestMusic);
  t.Field("desertMusic", &AudioManager::desertMusic);
  t.Field("winterMusic", &AudioManager::winterMusic);
  t.Field("rollingGroundSound", &AudioManager::rollingGroundSound);
  t.Field("rollingWoodSound", &AudioManager::rollingWoodSound);
  t.Field("rollingPipeSound", &AudioManager::rollingPipeSound);
  t.Field("fireworkSound", &AudioManager::fireworkSound);
  t.Field("fallSound", &AudioManager::fallSound);
  t.Field("wallSound", &AudioManager::wallSound);
  t.Field("obstacleSound", &AudioManager::obstacleSound);
  t.Field("hitSound", &AudioManager::hitSound);
  t.Field("potSound", &AudioManager::potSound);
  t.Field("winSound", &AudioManager::winSound);
  t.Field("outOfShotsSound", &AudioManager::outOfShotsSound);
  t.Field("loseSound", &AudioManager::loseSound);
  t.Field("endGameSound", &AudioManager::endGameSound);
  t.Field("clickSound", &AudioManager::clickSound);
  t.Field("purchaseSound", &AudioManager::purchaseSound);
  t.Field("coinSound", &AudioManager::coinSound);
  t.Field("coinSingleSound", &AudioManager::coinSingleSound);
  t.Field("popSound", &AudioManager::popSound);
  t.Field("thudSound", &AudioManager::thudSound);
  t.Field("stretchSound", &AudioManager::stretchSound);
  t.Field("canPlaySound", &AudioManager::canPlaySound);
  t.Field("canPlayMusic", &AudioManager::canPlayMusic);
  t.Field("soundVolume", &AudioManager::soundVolume);
  t.Field("musicVolume", &AudioManager::musicVolume);
  t.Method("PlayFallSound", &AudioManager::PlayFallSound);
  t.Method("PlayWallSound", &AudioManager::PlayWallSound);
  t.Method("PlayObstacleSound", &AudioManager::PlayObstacleSound);
  t.Method("PlayHitSound", &AudioManager::PlayHitSound);
  t.Method("PlayPotSound", &AudioManager::PlayPotSound);
  t.Method("PlayGroundRollSound", &AudioManager::PlayGroundRollSound);
  t.Method("PlayWoodRollSound", &AudioManager::PlayWoodRollSound);
  t.Method("PlayPipeRollSound", &AudioManager::PlayPipeRollSound);
  t.Method("PlayFireworkSound", &AudioManager::PlayFireworkSound);
  t.Method("PlayStretchSound", &AudioManager::PlayStretchSound);
  t.Method("PlayWinSound", &AudioManager::PlayWinSound);
  t.Method("PlayOutOfShotsSound", &AudioManager::PlayOutOfShotsSound);
  t.Method("PlayLoseSound", &AudioManager::PlayLoseSound);
  t.Method("PlayCoinSound", &AudioManager::PlayCoinSound);
  t.Method("PlayCoinSingleSound", &AudioManager::PlayCoinSingleSound);
  t.Method("PlayPurchaseSound", &AudioManager::PlayPurchaseSound);
  t.Method("PlayEndGameSound", &AudioManager::PlayEndGameSound);
  t.Method("PlayClickSound", &AudioManager::PlayClickSound);
  t.Method("PlayPopSound", &AudioManager::PlayPopSound);
  t.Method("PlayThudSound", &AudioManager::PlayThudSound);
  t.Method("PlayForestMusic", &AudioManager::PlayForestMusic);
  t.Method("PlayDesertMusic", &AudioManager::PlayDesertMusic);
  t.Method("PlayWinterMusic", &AudioManager::PlayWinterMusic);
  t.Method("ReloadSoundPlayability", &AudioManager::ReloadSoundPlayability);
  t.Method("ReloadSoundVolume", &AudioManager::ReloadSoundVolume);
  t.Method("ReloadMusicPlayability", &AudioManager::ReloadMusicPlayability);
  t.Method("ReloadMusicVolume", &AudioManager::ReloadMusicVolume);
  t.Method("InitializeAudioSource", &AudioManager::InitializeAudioSource);
});
}  // namespace

void AudioManager::Start() {
  // Comes first because OneShot does nothing until audioSource is set.
  InitializeAudioSource();
  canPlaySound = SaveKeys::SoundVolumeOn.Get() != 0;
  // The music volume is still 0 here, so the music sources start silent...
  ReloadMusicPlayability();
  soundVolume = SaveKeys::SoundVolume.Get();
  // ...and get their real volume here.
  ReloadMusicVolume();
}

// Takes the source from this same object and replaces whatever audioSource held before, even with
// null when there is none. The error is logged here once per call, which is why OneShot can return
// without a message.
void AudioManager::InitializeAudioSource() {
  audioSource = GetComponent<eng::AudioSource>();
  if (!audioSource)
    eng::Log::Error("audio", "AudioManager on '", name(),
                    "' needs an AudioSource on the same object");
}

// Plays a clip once on the shared source. A clip that isn't set is reported on each call and
// nothing is played; the text in what serves the log message and doesn't select the clip.
void AudioManager::OneShot(const eng::AudioClipPtr& clip, float volume, const char* what) {
  if (!audioSource) return;
  if (!clip) {
    eng::Log::Warning("audio", "AudioManager on '", name(), "' has no ", what);
    return;
  }
  audioSource->PlayOneShot(clip, volume);
}

// Brings a looping source into the wanted state, and can be called again and again with the same
// arguments. Two calls in a row with play true start the sound once, and the second just updates
// the volume; a call with play false stops it if it is running.
void AudioManager::Loop(eng::AudioSource* source, float volume, bool play, const char* what) {
  if (!source) {
    eng::Log::Warning("audio", "AudioManager on '", name(), "' has no ", what, " source");
    return;
  }
  // Set before Play, so a sound that starts doesn't begin at the volume of an earlier call.
  source->SetVolume(volume);
  if (play) {
    // Without this test, repeated calls would call Play again on a sound that is already running.
    if (!source->isPlaying()) source->Play();
  } else if (source->isPlaying()) {
    source->Stop();
  }
}

// Unlike Loop, this calls Play even when the track is already playing, and it leaves the other two
// tracks as they are.
void AudioManager::StartMusic(eng::AudioSource* source, const char* what) {
  if (!source) {
    eng::Log::Warning("audio", "AudioManager on '", name(), "' has no ", what, " source");
    return;
  }
  source->SetVolume(MusicVolume());
  source->Play();
}

// Changes the volume alone and neither starts nor stops a track, so a playing track goes on from
// where it is when the setting changes. Tracks that aren't set are skipped without a warning.
void AudioManager::ApplyMusicVolume() {
  for (eng::AudioSource* s : {forestMusic.get(), desertMusic.get(), winterMusic.get()})
    if (s) s->SetVolume(MusicVolume());
}

void AudioManager::PlayFallSound(float volume) {
  OneShot(fallSound, SoundVolume() * volume, "fallSound");
}
void AudioManager::PlayWallSound(float volume) {
  OneShot(wallSound, SoundVolume() * volume, "wallSound");
}
void AudioManager::PlayObstacleSound(float volume) {
  OneShot(obstacleSound, SoundVolume() * volume, "obstacleSound");
}
void AudioManager::PlayHitSound(float volume) {
  OneShot(hitSound, SoundVolume() * volume, "hitSound");
}
void AudioManager::PlayPotSound(float volume) {
  OneShot(potSound, SoundVolume() * volume, "potSound");
}

// Each surface has its own source, so starting one rolling sound doesn't stop another; the caller
// has to pass play false for the surface the ball has left.
void AudioManager::PlayGroundRollSound(float volume, bool play) {
  Loop(rollingGroundSound.get(), SoundVolume() * volume, play, "rollingGroundSound");
}
void AudioManager::PlayWoodRollSound(float volume, bool play) {
  Loop(rollingWoodSound.get(), SoundVolume() * volume, play, "rollingWoodSound");
}
void AudioManager::PlayPipeRollSound(float volume, bool play) {
  Loop(rollingPipeSound.get(), SoundVolume() * volume, play, "rollingPipeSound");
}
// Looped like the rolling sounds, so it runs until a call with play false, but it takes no volume
// from the caller.
void AudioManager::PlayFireworkSound(bool play) {
  Loop(fireworkSound.get(), SoundVolume(), play, "fireworkSound");
}

void AudioManager::PlayStretchSound() {
  // A cap and not a scale: below kStretchVolumeCap the sound follows the effects volume exactly,
  // and above it the volume stays at the cap.
  OneShot(stretchSound, std::min(SoundVolume(), kStretchVolumeCap), "stretchSound");
}
void AudioManager::PlayWinSound() { OneShot(winSound, SoundVolume(), "winSound"); }
void AudioManager::PlayOutOfShotsSound() {
  OneShot(outOfShotsSound, SoundVolume(), "outOfShotsSound");
}
void AudioManager::PlayLoseSound() { OneShot(loseSound, SoundVolume(), "loseSound"); }
void AudioManager::PlayCoinSound() { OneShot(coinSound, SoundVolume(), "coinSound"); }
void AudioManager::PlayCoinSingleSound() {
  OneShot(coinSingleSound, SoundVolume(), "coinSingleSound");
}
// Like every other effect it follows the effects switch and volume.
void AudioManager::PlayPurchaseSound() { OneShot(purchaseSound, SoundVolume(), "purchaseSound"); }
void AudioManager::PlayEndGameSound() { OneShot(endGameSound, SoundVolume(), "endGameSound"); }
void AudioManager::PlayClickSound() { OneShot(clickSound, SoundVolume(), "clickSound"); }
void AudioManager::PlayPopSound() { OneShot(popSound, SoundVolume(), "popSound"); }
void AudioManager::PlayThudSound() { OneShot(thudSound, SoundVolume(), "thudSound"); }

void AudioManager::PlayForestMusic() { StartMusic(forestMusic.get(), "forestMusic"); }
void AudioManager::PlayDesertMusic() { StartMusic(desertMusic.get(), "desertMusic"); }
void AudioManager::PlayWinterMusic() { StartMusic(winterMusic.get(), "winterMusic"); }

// Updates the field alone. A loop that is already running keeps its volume until the next call to
// its play method passes through Loop.
void AudioManager::ReloadSoundPlayability() { canPlaySound = SaveKeys::SoundVolumeOn.Get() != 0; }
void AudioManager::ReloadSoundVolume() { soundVolume = SaveKeys::SoundVolume.Get(); }

// The switch acts on music through its volume: the tracks are given a new volume here, and no
// track is stopped or started.
void AudioManager::ReloadMusicPlayability() {
  canPlayMusic = SaveKeys::MusicVolumeOn.Get() != 0;
  ApplyMusicVolume();
}

void AudioManager::ReloadMusicVolume() {
  // The field has to be updated before ApplyMusicVolume, or the tracks would be given the old
  // volume again.
  musicVolume = SaveKeys::MusicVolume.Get();
  ApplyMusicVolume();
}

}  // namespace golf
