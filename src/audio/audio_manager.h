#pragma once
// The game scene's sound player, on the ball's object ("Player"). It plays the
// effects as one-shots on its own AudioSource, runs the rolling, firework and
// music loops on sources of their own, and applies the player's two settings
// (effects and music, each a switch and a volume) read from stored settings when
// it starts and again on each Reload call.
//
// Every play uses the effective volume at the moment of the call: the volume when
// its switch is on, else 0 (the sound still starts, silently).

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace golf {

class AudioManager : public eng::Component {
 public:
  // The stretch sound never plays louder than this.
  static constexpr float kStretchVolumeCap = 0.7f;

  eng::Ref<eng::AudioSource> audioSource;  // one-shots; taken from this object at start

  eng::Ref<eng::AudioSource> forestMusic;
  eng::Ref<eng::AudioSource> desertMusic;
  eng::Ref<eng::AudioSource> winterMusic;

  eng::Ref<eng::AudioSource> rollingGroundSound;
  eng::Ref<eng::AudioSource> rollingWoodSound;
  eng::Ref<eng::AudioSource> rollingPipeSound;
  eng::Ref<eng::AudioSource> fireworkSound;

  eng::AudioClipPtr fallSound;
  eng::AudioClipPtr wallSound;
  eng::AudioClipPtr obstacleSound;
  eng::AudioClipPtr hitSound;
  eng::AudioClipPtr potSound;
  eng::AudioClipPtr winSound;
  eng::AudioClipPtr outOfShotsSound;
  eng::AudioClipPtr loseSound;
  eng::AudioClipPtr endGameSound;
  eng::AudioClipPtr clickSound;
  eng::AudioClipPtr purchaseSound;
  eng::AudioClipPtr coinSound;
  eng::AudioClipPtr coinSingleSound;
  eng::AudioClipPtr popSound;
  eng::AudioClipPtr thudSound;
  eng::AudioClipPtr stretchSound;

  bool canPlaySound = true;
  bool canPlayMusic = true;
  float soundVolume = 0.f;
  float musicVolume = 0.f;

  void Start() override;

  // One-shots at the effects volume times `volume`.
  void PlayFallSound(float volume);
  void PlayWallSound(float volume);
  void PlayObstacleSound(float volume);
  void PlayHitSound(float volume);
  void PlayPotSound(float volume);

  // Loops: the source's volume becomes effects volume x `volume`; then with
  // `play` it starts unless already playing, without `play` it stops if playing.
  void PlayGroundRollSound(float volume, bool play);
  void PlayWoodRollSound(float volume, bool play);
  void PlayPipeRollSound(float volume, bool play);
  void PlayFireworkSound(bool play);

  // One-shots at the effects volume (the stretch sound capped at kStretchVolumeCap).
  void PlayStretchSound();
  void PlayWinSound();
  void PlayOutOfShotsSound();
  void PlayLoseSound();
  void PlayCoinSound();
  void PlayCoinSingleSound();
  void PlayPurchaseSound();
  void PlayEndGameSound();
  void PlayClickSound();
  void PlayPopSound();
  void PlayThudSound();

  // Sets the music source's volume to the music volume and starts it.
  void PlayForestMusic();
  void PlayDesertMusic();
  void PlayWinterMusic();

  void ReloadSoundPlayability();
  void ReloadSoundVolume();
  // These two also give the three music sources the new music volume at once.
  void ReloadMusicPlayability();
  void ReloadMusicVolume();

  float SoundVolume() const { return canPlaySound ? soundVolume : 0.f; }
  float MusicVolume() const { return canPlayMusic ? musicVolume : 0.f; }

  void InitializeAudioSource();

 private:
  void OneShot(const eng::AudioClipPtr& clip, float volume, const char* what);
  void Loop(eng::AudioSource* source, float volume, bool play, const char* what);
  void StartMusic(eng::AudioSource* source, const char* what);
  void ApplyMusicVolume();
};

}  // namespace golf
