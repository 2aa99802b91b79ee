#pragma once
// The menu's sound settings panel: a switch and a volume slider each for effects
// and music, stored under "Sound Volume ON", "Music Volume ON", "Sound Volume"
// and "Music Volume". A switch turning on plays its animations forwards and makes
// its slider usable; turning off plays them backwards and locks the slider.
//
// On the very first start (nothing stored yet) it stores both switches as on and
// the sliders' authored positions as the volumes; every start then shows what is
// stored. The panel connects its own controls at start: a toggle press calls
// SoundToggle / MusicToggle, a slider move SoundVolume / MusicVolume. After any of
// these stored a value, onSettingsChanged fires, so the scene can have the sound
// players reload (ConnectMenuSound does that for the menu).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/selectable.h"

namespace golf {

class MenuAudio;

class SoundSettings : public eng::Component {
 public:
  eng::Ref<eng::Slider> soundSlider;
  eng::Ref<eng::Slider> musicSlider;
  eng::Ref<eng::Toggle> soundToggle;
  eng::Ref<eng::Toggle> musicToggle;
  std::vector<eng::Ref<eng::TweenAnimation>> soundAnimations;
  std::vector<eng::Ref<eng::TweenAnimation>> musicAnimations;

  eng::Event<> onSettingsChanged;

  void Start() override;
  void OnDestroy() override;

  // The controls' callbacks.
  void SoundToggle(bool on);
  void MusicToggle(bool on);
  void SoundVolume();
  void MusicVolume();

  void SetSoundToggle(bool on);
  void SetMusicToggle(bool on);
  void CheckSoundToggle();
  void CheckMusicToggle();
  void SetSoundVolume();
  void SetMusicVolume();
  void TogglesStart();

 private:
  void ShowSwitch(bool on, eng::Toggle* toggle, eng::Slider* slider,
                  const std::vector<eng::Ref<eng::TweenAnimation>>& animations);
  void Connect();
  void Disconnect();

  struct Connection {
    eng::Ref<eng::Toggle> toggle;
    eng::Ref<eng::Slider> slider;
    eng::ListenerId id;
  };
  std::vector<Connection> connections_;
};

// Makes the menu's sound player follow the panel: every stored change is
// reloaded into it and the background music takes the new volume at once.
void ConnectMenuSound(SoundSettings& settings, MenuAudio& menuAudio);

}  // namespace golf
