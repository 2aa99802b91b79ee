// The pause panel's sound and music controls, and the rate-us link, of the in-game
// menu controller.
#include <string>

#include "audio/audio_manager.h"
#include "level/game_manager.h"
#include "menus/menu_controller.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace golf {

namespace {

// A switch's look: the toggle without raising its event, its tweens forwards (on) or
// backwards (off), and the slider beside it usable only while it is on.
void ShowSwitch(const eng::Ref<eng::GameObject>& toggle,
                const std::vector<eng::Ref<eng::TweenAnimation>>& animations,
                const eng::Ref<eng::GameObject>& slider, bool on) {
  if (auto* t = toggle ? toggle->GetComponent<eng::Toggle>() : nullptr) t->SetIsOnWithoutNotify(on);
  for (const auto& tween : animations) {
    if (!tween) continue;
    if (on)
      tween->PlayForward();
    else
      tween->PlayBackwards();
  }
  if (auto* s = slider ? slider->GetComponent<eng::Slider>() : nullptr) s->SetInteractable(on);
}

// The value of the slider that is the selected element, if it is one.
const eng::Slider* SelectedSlider() {
  eng::EventSystem* events = eng::EventSystem::current();
  eng::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  return selected ? selected->GetComponent<eng::Slider>() : nullptr;
}

}  // namespace

void MenuController::SoundToggle(bool on) {
  SaveKeys::SoundVolumeOn.Set(on ? 1 : 0);
  SetSoundToggle(on);
}

void MenuController::MusicToggle(bool on) {
  SaveKeys::MusicVolumeOn.Set(on ? 1 : 0);
  SetMusicToggle(on);
}

void MenuController::SetSoundToggle(bool on) {
  if (!gameManager) return;
  ShowSwitch(gameManager->soundToggle, gameManager->soundAnimations, gameManager->soundSlider, on);
}

void MenuController::SetMusicToggle(bool on) {
  if (!gameManager) return;
  ShowSwitch(gameManager->musicToggle, gameManager->musicAnimations, gameManager->musicSlider, on);
}

void MenuController::SoundVolume() {
  if (const eng::Slider* slider = SelectedSlider()) SaveKeys::SoundVolume.Set(slider->value());
}

void MenuController::MusicVolume() {
  const eng::Slider* slider = SelectedSlider();
  if (!slider) return;
  SaveKeys::MusicVolume.Set(slider->value());
  if (gameManager && gameManager->audioManager) gameManager->audioManager->ReloadMusicVolume();
}

void MenuController::RateUs(std::string urlpass) { eng::Application::OpenURL(urlpass); }

}  // namespace golf
