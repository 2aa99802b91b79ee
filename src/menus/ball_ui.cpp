/*
 * Carries the Play ball from press to mode selection: BallAnimationStart turns off the idle effect
 * and restarts the launch tweens, and BallAnimationEnd swaps the screens and turns the effect back
 * on. The methods are registered by name, so renaming one means updating its registered string
 * too.
 */
#include "menus/ball_ui.h"

#include "menus/menu_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/tween/tween_animation.h"

namespace golf {

namespace {
eng::TypeRegistration<BallUI> reg("BallUI", [](auto& t) {
  t.Field("modeScreen", &BallUI::modeScreen);
  t.Field("clickStopper", &BallUI::clickStopper);
  t.Method("BallAnimationStart", &BallUI::BallAnimationStart);
  t.Method("BallAnimationEnd", &BallUI::BallAnimationEnd);
  t.Method("PlayLevel", &BallUI::PlayLevel);
});
}  // namespace

void BallUI::BallAnimationStart() {
  if (slideIn) slideIn->SetEnabled(false);
  // With no launch tween the mode selection opens at once.
  if (eng::TweenAnimation::RestartById("5", &gameObject()) == 0) BallAnimationEnd();
}

void BallUI::BallAnimationEnd() {
  // The screen is activated before its panel animation is played forward below.
  if (modeScreen) modeScreen->SetActive(true);
  if (clickStopper) clickStopper->SetActive(false);
  if (starAnimation) starAnimation->Rewind();
  if (modePanelAnimation) modePanelAnimation->PlayForward();
  if (slideIn) slideIn->SetEnabled(true);
}

void BallUI::PlayLevel() { MenuManager::Ensure().PlayRandomLevel(); }

}  // namespace golf
