#include "menus/new_rewarded.h"

#include "level/game_manager.h"
#include "menus/panel_widgets.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<NewRewarded> reg("NewRewarded", [](auto& t) {
  t.Field("_skipButton", &NewRewarded::_skipButton);
  t.Field("_kitButton", &NewRewarded::_kitButton);
  t.Field("_trailButton", &NewRewarded::_trailButton);
  t.Field("_shotsButton", &NewRewarded::_shotsButton);
  t.Method("ActivateSkipButton", &NewRewarded::ActivateSkipButton);
  t.Method("ActivateKitButton", &NewRewarded::ActivateKitButton);
  t.Method("ActivateTrailButton", &NewRewarded::ActivateTrailButton);
  t.Method("Activation", &NewRewarded::Activation);
});
}  // namespace

void NewRewarded::ActivateShotsButton(PlayerController*) {
  if (shotsButtonRequested_) return;
  shotsButtonRequested_ = true;
  StartCoroutine(ShowShotsButtonWhenReady());
}

eng::Routine NewRewarded::ShowShotsButtonWhenReady() {
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{
      [] { return GameManager::instance && GameManager::instance->ShotReady(); }};
  widgets::SetActive(_shotsButton, true);
}

void NewRewarded::Activation(bool activate) {
  widgets::SetActive(_skipButton, activate);
  widgets::SetActive(_kitButton, activate && !_kitTaken);
  widgets::SetActive(_trailButton, activate && !_trailTaken);
  widgets::SetActive(_shotsButton, activate && !_shotsFired);
}

void NewRewarded::ActivateSkipButton() { widgets::SetActive(_skipButton, true); }
void NewRewarded::ActivateKitButton() { widgets::SetActive(_kitButton, true); }
void NewRewarded::ActivateTrailButton() { widgets::SetActive(_trailButton, true); }

}  // namespace golf
