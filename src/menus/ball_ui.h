#pragma once
// The main screen's Play ball: pressing it plays its launch tweens (id "5"), and
// when they end the mode selection slides in.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class TweenAnimation;
}

namespace golf {

class BallUI : public eng::Component {
 public:
  eng::Ref<eng::GameObject> modeScreen, clickStopper;
  eng::Ref<eng::Component> slideIn;  // the button's idle slide-in effect
  eng::Ref<eng::TweenAnimation> tweenAnimation, starAnimation, modePanelAnimation;

  void BallAnimationStart();
  void BallAnimationEnd();
  void PlayLevel();
};

}  // namespace golf
