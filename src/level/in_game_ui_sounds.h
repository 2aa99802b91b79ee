#pragma once
// The end panels' entrance: each time the win, lose or out-of-shots panel opens, its
// card plays its opening tween and the panel's sound follows (the win and the
// out-of-shots sounds half a second after the tween starts, the lose sound at once).
// Sits on the in-game interface canvas, whose children "Win Panel", "Lose Panel" and
// "Extra Shot Panel" are the panels it watches.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class TweenAnimation;
}

namespace golf {

class AudioManager;
class GameManager;

class InGameUISounds : public eng::Component {
 public:
  eng::Ref<GameManager> gameManager;
  eng::Ref<AudioManager> audioManager;  // on "Player"
  eng::Ref<eng::GameObject> winPanel, losePanel, outOfShotsPanel;
  eng::Ref<eng::TweenAnimation> winTween, loseTween1, loseTween2, outOfShotsTween;
  float soundDelay = 0.5f;  // from the win and out-of-shots tweens to their sounds
  bool winSoundPlayed = false, loseSoundPlayed = false, shotsSoundPlayed = false;

  void Start() override;
  void Update() override;

 private:
  eng::Routine WinReaction();
  eng::Routine OutOfShotsReaction();
};

}  // namespace golf
