/*
 * Keeps two switches and two sliders in step with four saved values. At start the stored state is
 * pushed into the controls silently and the listeners are attached last. From then on a user's
 * change runs from control to listener to saved key, then to the visible state for a switch, and
 * ends in onSettingsChanged. The key is written before the event fires, so a listener that reads
 * the keys again sees the new value.
 */
#include "audio/sound_settings.h"

#include "audio/menu_audio.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<SoundSettings> registration("SoundSettings", [](auto& t) {
  t.Field("soundSlider", &SoundSettings::soundSlider);
  t.Field("musicSlider", &SoundSettings::musicSlider);
  t.Field("soundToggle", &SoundSettings::soundToggle);
  t.Field("musicToggle", &SoundSettings::musicToggle);
  t.Field("soundAnimations", &SoundSettings::soundAnimations);
  t.Field("musicAnimations", &SoundSettings::musicAnimations);
  t.Method("SoundToggle", &SoundSettings::SoundToggle);
  t.Method("MusicToggle", &SoundSettings::MusicToggle);
  t.Method("SoundVolume", &SoundSettings::SoundVolume);
  t.Method("MusicVolume", &SoundSettings::MusicVolume);
  t.Method("SetSoundToggle", &SoundSettings::SetSoundToggle);
  t.Method("SetMusicToggle", &SoundSettings::SetMusicToggle);
  t.Method("CheckSoundToggle", &SoundSettings::CheckSoundToggle);
  t.Method("CheckMusicToggle", &SoundSettings::CheckMusicToggle);
  t.Method("SetSoundVolume", &SoundSettings::SetSoundVolume);
  t.Method("SetMusicVolume", &SoundSettings::SetMusicVolume);
  t.Method("TogglesStart", &SoundSettings::TogglesStart);
});
}  // namespace

void SoundSettings::Start() {
  if (!soundSlider || !musicSlider || !soundToggle || !musicToggle)
    eng::Log::Error("audio", "SoundSettings on '", name(), "' is missing a slider or toggle");
  // A fresh installation keeps the panel's authored volumes.
  if (!SaveKeys::SoundVolume.Exists()) {
    // The missing effects volume key stands for a first start and covers all four values. The
    // sliders have to be read here, before SetSoundVolume and SetMusicVolume below move them to
    // the stored numbers.
    TogglesStart();
    if (soundSlider) SaveKeys::SoundVolume.Set(soundSlider->value());
    if (musicSlider) SaveKeys::MusicVolume.Set(musicSlider->value());
  }
  CheckSoundToggle();
  CheckMusicToggle();
  SetSoundVolume();
  SetMusicVolume();
  Connect();
}

// The listeners hold a raw this pointer, so they must be gone before the component is.
void SoundSettings::OnDestroy() { Disconnect(); }

void SoundSettings::Connect() {
  // Dropping earlier listeners first makes a repeated Connect harmless; otherwise one press would
  // be handled twice.
  Disconnect();
  if (eng::Ref<eng::Toggle> t = soundToggle)
    connections_.push_back(
        {t, {}, t->onValueChanged.AddListener([this](bool on) { SoundToggle(on); })});
  if (eng::Ref<eng::Toggle> t = musicToggle)
    connections_.push_back(
        {t, {}, t->onValueChanged.AddListener([this](bool on) { MusicToggle(on); })});
  if (eng::Ref<eng::Slider> s = soundSlider)
    connections_.push_back(
        {{}, s, s->onValueChanged.AddListener([this](float) { SoundVolume(); })});
  if (eng::Ref<eng::Slider> s = musicSlider)
    connections_.push_back(
        {{}, s, s->onValueChanged.AddListener([this](float) { MusicVolume(); })});
}

void SoundSettings::Disconnect() {
  // Each entry has just one of its two references filled, so at most one of these branches acts. A
  // control that no longer resolves is skipped.
  for (const Connection& c : connections_) {
    if (eng::Toggle* t = c.toggle.get()) t->onValueChanged.RemoveListener(c.id);
    if (eng::Slider* s = c.slider.get()) s->onValueChanged.RemoveListener(c.id);
  }
  connections_.clear();
}

// Saves, then shows, then announces. The show step also locks or frees the slider, which the
// toggle control does not do by itself.
void SoundSettings::SoundToggle(bool on) {
  SaveKeys::SoundVolumeOn.Set(on ? 1 : 0);
  SetSoundToggle(on);
  onSettingsChanged.Invoke();
}

void SoundSettings::MusicToggle(bool on) {
  SaveKeys::MusicVolumeOn.Set(on ? 1 : 0);
  SetMusicToggle(on);
  onSettingsChanged.Invoke();
}

// Runs on every slider change, so a drag can store and announce many values. Nothing has to be
// redrawn, as the slider already stands at the new position.
void SoundSettings::SoundVolume() {
  if (!soundSlider) return;
  SaveKeys::SoundVolume.Set(soundSlider->value());
  onSettingsChanged.Invoke();
}

void SoundSettings::MusicVolume() {
  if (!musicSlider) return;
  SaveKeys::MusicVolume.Set(musicSlider->value());
  onSettingsChanged.Invoke();
}

// Shared by the effects and music switches. A null toggle or slider and empty animation entries
// are skipped, so an incomplete panel still shows what it has.
void SoundSettings::ShowSwitch(bool on, eng::Toggle* toggle, eng::Slider* slider,
                               const std::vector<eng::Ref<eng::TweenAnimation>>& animations) {
  // Without notifying: showing the stored state is not a change to store.
  if (toggle) toggle->SetIsOnWithoutNotify(on);
  for (const auto& a : animations) {
    if (!a) continue;
    if (on)
      a->PlayForward();
    else
      a->PlayBackwards();
  }
  if (slider) slider->SetInteractable(on);
}

void SoundSettings::SetSoundToggle(bool on) {
  ShowSwitch(on, soundToggle.get(), soundSlider.get(), soundAnimations);
}
void SoundSettings::SetMusicToggle(bool on) {
  ShowSwitch(on, musicToggle.get(), musicSlider.get(), musicAnimations);
}
// Any stored number other than 0 counts as on.
void SoundSettings::CheckSoundToggle() { SetSoundToggle(SaveKeys::SoundVolumeOn.Get() != 0); }
void SoundSettings::CheckMusicToggle() { SetMusicToggle(SaveKeys::MusicVolumeOn.Get() != 0); }

void SoundSettings::SetSoundVolume() {
  // A notifying setter would run SoundVolume once connected, which would store the value just read
  // and fire the event.
  if (soundSlider) soundSlider->SetValueWithoutNotify(SaveKeys::SoundVolume.Get());
}

void SoundSettings::SetMusicVolume() {
  if (musicSlider) musicSlider->SetValueWithoutNotify(SaveKeys::MusicVolume.Get());
}

void SoundSettings::TogglesStart() {
  SaveKeys::SoundVolumeOn.Set(1);
  SaveKeys::MusicVolumeOn.Set(1);
}

void ConnectMenuSound(SoundSettings& settings, MenuAudio& menuAudio) {
  // The listener keeps a Ref instead of the plain reference, so a change made after the player is
  // gone does nothing. Each call adds one more listener, so call it once per pair.
  eng::Ref<MenuAudio> audio(&menuAudio);
  settings.onSettingsChanged.AddListener([audio] {
    MenuAudio* a = audio.get();
    if (!a) return;
    // The event does not say which control changed, so everything is reloaded. The background
    // music is set last, after the reloads.
    a->ReloadSoundPlayability();
    a->ReloadMusicPlayability();
    a->ReloadSoundVolume();
    a->ReloadMusicVolume();
    a->SetBackgroundMusicVolume();
  });
}

}  // namespace golf
