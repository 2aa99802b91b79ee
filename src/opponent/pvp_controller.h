#pragma once
// The referee of a match against the computer opponent, in the game scene: counts both
// sides' strokes, runs the countdown and its dial, and decides the match as soon as one
// side can no longer be beaten (or the clock runs out, which loses it for the player).
// The result goes to the result panel (PvP_Manager).

#include "opponent/match_rules.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace golf {

class PvP_Manager;

class PvP_Controller : public eng::Component {
 public:
  static inline eng::Ref<PvP_Controller> Instance;

  eng::Ref<PvP_Manager> _pvpManager;
  eng::Ref<eng::GameObject> _startScreen, _hudScreen;
  eng::Ref<eng::Image> _playerAvatarImage, _opponentAvatarImage, _playerAvatarImage1,
      _opponentAvatarImage1;
  eng::Ref<eng::Text> _playerShotsText, _opponentShotsText;
  eng::Ref<eng::Image> _timerImage;
  eng::Ref<eng::Text> _timerText;
  eng::Color _fullColor = eng::Color::Bytes(88, 204, 92);
  eng::Color _halfColor = eng::Color::Bytes(255, 190, 40);
  eng::Color _emptyColor = eng::Color::Bytes(235, 64, 52);
  float _gameDuration = 120.f;

  int _playerShots = 0, _opponentShots = 0;
  bool _gameEnd = false;
  bool _playerPot = false, _opponentPot = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // player: true for the player's ball, false for the opponent's.
  void ShotPlayed(bool player);
  void Pot(bool player);
  void CleanUp();
  // Closes the start overlay: shows the match's heads-up panel and lets the opponent play.
  void StartMatch();

 private:
  eng::Routine StartSequence();
  void Decide(match::Outcome outcome);
  void ShowShots();
  void ShowTime(float left, float initial);

  match::Score score_;
  eng::CoroutineHandle startRoutine_;
  int dialBand_ = 0;
};

}  // namespace golf
