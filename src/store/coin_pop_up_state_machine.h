#pragma once
// The menu's coin pop-up: one panel with two faces, "not enough coins" (a purchase
// failed) and the coin offer (the coin button). `transitionTo` says which face the
// next StartTransition brings in; BACK closes the pop-up.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class TweenAnimation;
}

namespace golf {

class MenuAudio;

class CoinPopUpStateMachine : public eng::Component {
 public:
  enum class TransitionTo { NO_COIN_POPUP = 0, COIN_STORE_POPUP = 1, BACK = 2 };

  TransitionTo transitionTo = TransitionTo::NO_COIN_POPUP;
  eng::Ref<eng::TweenAnimation> popUpTween, coinStoreTween, noCoinTween;
  // The two faces; the one not brought in is hidden.
  eng::Ref<eng::GameObject> coinStoreFace, noCoinFace;
  eng::Ref<MenuAudio> menuAudio;

  void SetTransitionStore() { transitionTo = TransitionTo::COIN_STORE_POPUP; }
  void SetTransitionNoCoin() { transitionTo = TransitionTo::NO_COIN_POPUP; }
  void SetTransitionBack() { transitionTo = TransitionTo::BACK; }
  void StartTransition();

 private:
  eng::Routine Transition();
};

}  // namespace golf
