#pragma once
// The rewarded offers shown during play: skip the level, try a kit, try a trail,
// extra shots. The level controller shows and hides them as its panels open and
// close; each offer button makes the standard rewarded request.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class PlayerController;

class NewRewarded : public eng::Component {
 public:
  eng::Ref<eng::GameObject> _skipButton, _kitButton, _trailButton, _shotsButton;
  bool _kitTaken = false, _trailTaken = false, _shotsFired = false;

  // The first call only: once the ball is next ready, the extra-shots offer shows.
  void ActivateShotsButton(PlayerController* playerController);
  void Activation(bool activate);
  void ActivateSkipButton();
  void ActivateKitButton();
  void ActivateTrailButton();

 private:
  eng::Routine ShowShotsButtonWhenReady();
  bool shotsButtonRequested_ = false;
};

}  // namespace golf
