/*
 * Switches one pop-up panel between its two faces or plays it closed. A setter stores the target
 * and StartTransition then starts a coroutine that acts on it, so the setter has to be called
 * first; a start without one repeats the last target. These steps are registered by name as
 * separate methods.
 */
#include "store/coin_pop_up_state_machine.h"

#include "audio/menu_audio.h"
#include "platform/core/reflection.h"
#include "platform/tween/tween_animation.h"

namespace golf {

namespace {
using TransitionTo = CoinPopUpStateMachine::TransitionTo;

eng::TypeRegistration<CoinPopUpStateMachine> reg("CoinPopUpStateMachine", [](auto& t) {
  t.Field("transitionTo", &CoinPopUpStateMachine::transitionTo);
  t.Method("SetTransitionStore", &CoinPopUpStateMachine::SetTransitionStore);
  t.Method("SetTransitionNoCoin", &CoinPopUpStateMachine::SetTransitionNoCoin);
  t.Method("SetTransitionBack", &CoinPopUpStateMachine::SetTransitionBack);
  t.Method("StartTransition", &CoinPopUpStateMachine::StartTransition);
});
struct Names {
  Names() {
    eng::EnumNames<TransitionTo>::names = {{TransitionTo::NO_COIN_POPUP, "NO_COIN_POPUP"},
                                           {TransitionTo::COIN_STORE_POPUP, "COIN_STORE_POPUP"},
                                           {TransitionTo::BACK, "BACK"}};
  }
} names;

void ShowFace(const eng::Ref<eng::GameObject>& face, bool on) {
  if (face) face->SetActive(on);
}
}  // namespace

void CoinPopUpStateMachine::StartTransition() { StartCoroutine(Transition()); }

eng::Routine CoinPopUpStateMachine::Transition() {
  switch (transitionTo) {
    case TransitionTo::NO_COIN_POPUP:
      ShowFace(noCoinFace, true);
      ShowFace(coinStoreFace, false);
      if (menuAudio) menuAudio->PlayPopSound();
      if (noCoinTween) noCoinTween->PlayForward();
      break;
    case TransitionTo::COIN_STORE_POPUP:
      ShowFace(noCoinFace, false);
      ShowFace(coinStoreFace, true);
      if (menuAudio) menuAudio->PlayPopSound();
      if (coinStoreTween) coinStoreTween->PlayForward();
      break;
    // Neither face is switched here, so the one showing stays visible while the whole panel's
    // tween runs backwards.
    case TransitionTo::BACK:
      if (popUpTween) popUpTween->PlayBackwards();
      break;
  }
  // The tweens are started, not awaited: the routine ends two frames on, whatever their length.
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
}

}  // namespace golf
