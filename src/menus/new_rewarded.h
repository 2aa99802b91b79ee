#pragma once
// The rewarded offers shown during a normal level: try another kit or another trail
// for this level (two buttons whose pictures flip through the catalogue), skip the
// level, and extra shots once half the allowance is gone. Each offer button makes a
// rewarded request; only the granted reward changes the game. The level controller
// shows and hides the buttons as its panels open and close.
//
// In lucky-shot, mini-game, match and tutorial levels the offers do nothing: the
// allowance is left alone and the pictures do not cycle.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace eng {
class TweenAnimation;
}

namespace golf {

class KitSetUp;
class PlayerController;

class NewRewarded : public eng::Component {
 public:
  eng::Ref<eng::GameObject> _skipButton, _kitButton, _trailButton, _shotsButton;
  eng::Ref<KitSetUp> _kitSetUp;  // on the ball; found on "Player" when not set
  // The pictures that flip, and the tweens that nudge each button once it shows.
  eng::Ref<eng::GameObject> _kitImage, _trailImage;
  eng::Ref<eng::GameObject> _kitLabel, _trailLabel;  // optional names under the pictures
  eng::Ref<eng::TweenAnimation> _kitTween, _trailTween, _shotsTween;
  float _displayDuration = 4.f;            // seconds each kit and trail is on show
  float _transitionDuration = 0.3f;        // seconds of each half of a flip
  int _extraShots = 3;                     // shots an extra-shots offer grants
  int _shotsDecrement = 0;                 // shots taken off the allowance as a level starts
  int _currentKit = 0, _currentTrail = 0;  // catalogue positions on show
  bool _kitTaken = false, _trailTaken = false, _shotsFired = false;
  bool _shotsButtonActivated = false;

  void Start() override;

  // Offer buttons.
  void TryKit();
  void TryTrail();
  void SkipLevel();
  void ExtraShots();

  // The first call only: once the ball is next ready, the extra-shots offer shows.
  void ActivateShotsButton(PlayerController* playerController);
  void Activation(bool activate);
  void ActivateSkipButton();
  void ActivateKitButton();
  void ActivateTrailButton();

  // True in the levels that carry offers: normal levels outside the tutorial.
  static bool OffersLevel();
  // The allowance a level starts with once `decrement` is taken off `allowed`: never
  // fewer than one shot (an allowance of none is left as it is).
  static int ReducedAllowance(int allowed, int decrement);
  // The next catalogue position from `position` (wrapping to 0 at `count`) that is not
  // `equipped`, unless the catalogue holds nothing else.
  static int NextOffer(int position, int count, int equipped);

 private:
  eng::Routine LevelOffers();
  eng::Routine RevealAfterFlight();
  eng::Routine Flip(bool out);
  eng::Routine ShowShotsButtonWhenReady();
  void ShowOffers();
  // The standard rewarded request, with the offer's own events before each of the
  // shared ones ("try_kit_rewarded_" + "click", ...).
  void Request(const std::string& prefix, std::function<void()> grant);

  eng::Vec3 trailHome_{0};
  bool trailHomeKnown_ = false;
  eng::TweenHandle kitFlip_, trailFlip_;
};

}  // namespace golf
