/*
 * Plays the menu's one-shots and sets the level of its background music. The settings are copied
 * from SaveKeys into fields, and the effective volumes are worked out from those copies on each
 * use, so a changed setting has no effect until the matching Reload method runs. The one-shots all
 * pass through OneShot, while the music is touched only by SetBackgroundMusicVolume.
 */
#include "audio/menu_audio.h"

#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
// The strings are the names by which fields and methods are reached through reflection, so
// renaming a C++ member need not change them, while changing a string breaks data that uses it.
eng::TypeRegistration<MenuAudio> registration("MenuAudio", [](auto& t) {
  t.Field("audioSource", &MenuAudio::audioSource);
  t.Field("backgroundMusic", &MenuAudio::backgroundMusic);
  t.Field("smallClickSound", &MenuAudio::smallClickSound);
  t.Field("bigClickSound", &MenuAudio::bigClickSound);
  t.Field("cancelSound", &MenuAudio::cancelSound);
  t.Field("purchaseSound", &MenuAudio::purchaseSound);
  t.Field("coinSound", &MenuAudio::coinSound);
  t.Field("coinSingleSound", &MenuAudio::coinSingleSound);
  t.Field("popSound", &MenuAudio::popSound);
  t.Field("canPlaySound", &MenuAudio::canPlaySound);
  t.Field("canPlayMusic", &MenuAudio::canPlayMusic);
  t.Field("soundVolume", &MenuAudio::soundVolume);
  t.Field("musicVolume", &MenuAudio::musicVolume);
  t.Method("PlaySmallClickSound", &MenuAudio::PlaySmallClickSound);
  t.Method("PlayBigClickSound", &MenuAudio::PlayBigClickSound);
  t.Method("PlayCancelSound", &MenuAudio::PlayCancelSound);
  t.Method("PlayPurchaseSound", &MenuAudio::PlayPurchaseSound);
  t.Method("PlayCoinsSound", &MenuAudio::PlayCoinsSound);
  t.Method("PlayCoinSingleSound", &MenuAudio::PlayCoinSingleSound);
  t.Method("PlayPopSound", &MenuAudio::PlayPopSound);
  t.Method("ReloadSoundPlayability", &MenuAudio::ReloadSoundPlayability);
  t.Method("ReloadMusicPlayability", &MenuAudio::ReloadMusicPlayability);
  t.Method("ReloadSoundVolume", &MenuAudio::ReloadSoundVolume);
  t.Method("ReloadMusicVolume", &MenuAudio::ReloadMusicVolume);
  t.Method("SetBackgroundMusicVolume", &MenuAudio::SetBackgroundMusicVolume);
});
}  // namespace

void MenuAudio::Start() {
  // A source assigned beforehand is kept; the lookup is only a fallback.
  if (!audioSource) audioSource = GetComponent<eng::AudioSource>();
  if (!audioSource)
    eng::Log::Error("audio", "MenuAudio on '", name(), "' has no AudioSource for its one-shots");
  // The four reads come before SetBackgroundMusicVolume, which computes its value from the fields
  // they fill. Run first, it would apply the field defaults, a volume of 0.
  ReloadSoundPlayability();
  ReloadMusicPlayability();
  ReloadSoundVolume();
  ReloadMusicVolume();
  SetBackgroundMusicVolume();
}

void MenuAudio::OneShot(const eng::AudioClipPtr& clip, const char* what) {
  // Silent, because Start has already logged the missing source.
  if (!audioSource) return;
  if (!clip) {
    eng::Log::Warning("audio", "MenuAudio on '", name(), "' has no ", what);
    return;
  }
  // With the switch off this passes 0, so the clip still plays but can't be heard.
  audioSource->PlayOneShot(clip, SoundVolume());
}

void MenuAudio::PlaySmallClickSound() { OneShot(smallClickSound, "smallClickSound"); }
void MenuAudio::PlayBigClickSound() { OneShot(bigClickSound, "bigClickSound"); }
void MenuAudio::PlayCancelSound() { OneShot(cancelSound, "cancelSound"); }
void MenuAudio::PlayPurchaseSound() { OneShot(purchaseSound, "purchaseSound"); }
void MenuAudio::PlayCoinsSound() { OneShot(coinSound, "coinSound"); }
void MenuAudio::PlayCoinSingleSound() { OneShot(coinSingleSound, "coinSingleSound"); }
void MenuAudio::PlayPopSound() { OneShot(popSound, "popSound"); }

// The switches are stored as numbers: 0 is off and anything else is on.
void MenuAudio::ReloadSoundPlayability() { canPlaySound = SaveKeys::SoundVolumeOn.Get() != 0; }
void MenuAudio::ReloadMusicPlayability() { canPlayMusic = SaveKeys::MusicVolumeOn.Get() != 0; }
void MenuAudio::ReloadSoundVolume() { soundVolume = SaveKeys::SoundVolume.Get(); }
void MenuAudio::ReloadMusicVolume() { musicVolume = SaveKeys::MusicVolume.Get(); }

// Changes the level without starting or stopping the source, so music that is switched off runs on
// at 0 and is heard again from wherever it has got to.
void MenuAudio::SetBackgroundMusicVolume() {
  if (backgroundMusic)
    backgroundMusic->SetVolume(MusicVolume());
  else
    eng::Log::Warning("audio", "MenuAudio on '", name(), "' has no backgroundMusic source");
}

}  // namespace golf
