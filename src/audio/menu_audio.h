#pragma once
// The menu scene's sound player, on "Menu Manager": interface clicks and reward
// sounds as one-shots on its own AudioSource, and the background music. It keeps
// the same four settings as the game's AudioManager, read when it starts.
//
// Unlike the game scene's player, reloading the music settings here changes only
// the copy in memory: SetBackgroundMusicVolume must follow for it to be heard.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace golf {

class MenuAudio : public eng::Component {
 public:
  eng::Ref<eng::AudioSource> audioSource;  // one-shots; this object's own when not set
  eng::Ref<eng::AudioSource> backgroundMusic;

  eng::AudioClipPtr smallClickSound;
  eng::AudioClipPtr bigClickSound;
  eng::AudioClipPtr cancelSound;
  eng::AudioClipPtr purchaseSound;
  eng::AudioClipPtr coinSound;
  eng::AudioClipPtr coinSingleSound;
  eng::AudioClipPtr popSound;

  bool canPlaySound = true;
  bool canPlayMusic = true;
  float soundVolume = 0.f;
  float musicVolume = 0.f;

  void Start() override;

  // One-shots at the effects volume.
  void PlaySmallClickSound();
  void PlayBigClickSound();
  void PlayCancelSound();
  void PlayPurchaseSound();
  void PlayCoinsSound();
  void PlayCoinSingleSound();
  void PlayPopSound();

  // Re-read one stored value into memory (nothing else).
  void ReloadSoundPlayability();
  void ReloadMusicPlayability();
  void ReloadSoundVolume();
  void ReloadMusicVolume();
  // Gives the background music the music volume.
  void SetBackgroundMusicVolume();

  float SoundVolume() const { return canPlaySound ? soundVolume : 0.f; }
  float MusicVolume() const { return canPlayMusic ? musicVolume : 0.f; }

 private:
  void OneShot(const eng::AudioClipPtr& clip, const char* what);
};

}  // namespace golf
