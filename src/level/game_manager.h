#pragma once
// The controller of one level in the game scene (`GameManager.instance`): lets the
// ball be played once the opening camera move is over, watches the shot count
// against the allowance every frame (last-shot warning, the extra-shots offer at
// half the allowance, out of shots), runs the win sequence that pays coins and
// unlocks the next level or mode, raises the out-of-shots and lose panels, takes the
// pause screenshot, and runs the lucky-shot level (free-play timer, scoring of the
// single shot by ring, reward). It also freezes the ball for an opponent's turn.
//
// References are set by the scene assembly; every one of them may be missing, in
// which case the matching step is skipped.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace eng {
class Texture;
class TweenAnimation;
}  // namespace eng

namespace golf {

class AudioManager;
class CoinsSpawner;
class DisplayWinTexts;
class HeadsUpDisplay;
class PlayerController;
class ReadyCircleMovement;
class LevelManager;
class MenuController;
class NewRewarded;

class GameManager : public eng::Component {
 public:
  static inline eng::Ref<GameManager> instance;

  // Cameras: the orbiting player camera, the overview of the opening move, the
  // ball-in-hand camera (switched off when the level ends) and the interface camera
  // (switched on when an end panel opens).
  eng::Ref<eng::GameObject> playerCam, overlookCam, freeHandCam, uiCam;
  // Panels.
  eng::Ref<eng::GameObject> pausePanel, winGamePanel, losePanel, endGamePanel, outOfShotsPanel;
  // In-game controls hidden when the level ends.
  eng::Ref<eng::GameObject> pauseButton, levelUIPanel, inventory;
  eng::Ref<eng::GameObject> loadingScreen;  // carries LoadNewScene
  eng::Ref<NewRewarded> newRewarded;
  // The reward row of the win panel: a row template copied under the parent, its coin
  // picture (a sprite name) and the counter's "pop" tween.
  eng::Ref<eng::GameObject> rewardsParent, popAnimation;
  eng::TemplateRef rewardsObject{"UI/Reward Row"};
  std::string coinImage = "icon/coin";
  eng::Ref<eng::GameObject> rewardText, bonusText;  // level reward and shot bonus
  eng::Ref<eng::GameObject> soundSlider, musicSlider;
  eng::Ref<DisplayWinTexts> displayWinTexts;
  // The coin burst over the panels: the win panel's coins fly from the reward
  // counters to the total.
  eng::Ref<CoinsSpawner> coinsSpawner;
  int winBurstCoins = 10;
  // Lucky-shot level.
  eng::Ref<eng::GameObject> LuckyShotImage;
  int smallReward = 50, medReward = 100, bigReward = 250;  // outer, middle, inner ring
  eng::Ref<eng::GameObject> LSWin, LSLose;
  eng::Ref<eng::GameObject> LShotsCountText, LShotsCountText2, LShotsCountText3;
  eng::Event<> LuckyShotActivation, OnLuckyShotStart, OnLuckyShotEnd, OnLuckyShotWin,
      OnLuckyShotLose, OnLuckyShotsRemaining, OnLuckyShotsNotRemaining;
  eng::Event<> BeforePauseGame, AfterPauseGame;
  // Used by the panel buttons.
  eng::Ref<eng::GameObject> skipTransitionButton, doubleButton, LSRewardText;
  eng::Ref<eng::GameObject> outOfShotsTween, winTween, loseTween;
  eng::Ref<eng::GameObject> soundToggle, musicToggle;
  // Played forwards when their switch turns on, backwards when it turns off.
  std::vector<eng::Ref<eng::TweenAnimation>> soundAnimations, musicAnimations;

  // Found when the level starts.
  eng::Ref<eng::GameObject> player;
  eng::Ref<HeadsUpDisplay> headsUpDisplay;
  eng::Ref<ReadyCircleMovement> readyCircle;
  eng::Ref<AudioManager> audioManager;
  eng::Ref<MenuController> menuController;

  // Run-time state.
  bool playerActive = false;
  bool outOfShots = false;
  bool lastShotTextDisplayed = false;
  bool extraShotTaken = false;
  int rewardAmount = 0;
  int rewardTextAmount = 0, bonusTextAmount = 0;
  eng::Vec3 playerVelocity{0}, playerAngularVelocity{0};
  bool luckyShotStarted = false;
  bool luckyShotFailed = false;
  std::string LSReward;
  int currentLSReward = 0;
  bool pAInvoked = false, fSTaken = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void WinGame();
  void MiniGameWin(int reward);
  void DisplayWinText();
  void DisplayRewardAmount(int oldrewardAmount, int newrewardAmount, float initialDelay);
  void UnlockNextLevel();
  void UnlockNextMode();
  void ReloadScene();
  void PauseClickSS();
  void SetPlayerActive();
  void DeactivatePlayer();
  void ReactivatePlayer();
  void LuckyShotEnd();
  void FSAvailable();
  void StartingLuckyShots();
  bool ExcludeLevel() const;
  bool ExcludeLevelPause() const;

  // Shot counters and readiness of the ball, as CheckShots reads them.
  int ShotsAllowed() const;
  int ShotsPlayed() const;
  bool ShotReady() const;

  // The text that counts the reward up on the win panel (set by the reward row).
  eng::Ref<eng::GameObject> rewardCounterText;

 private:
  void CheckShots();
  void FreeLSTimer();
  eng::Routine LSActivation();
  eng::Routine PlayerActivationDelay();
  eng::Routine LastShotText();
  eng::Routine WaitForPausePanel();
  eng::Routine OutOfShotsDelay();
  eng::Routine NextPanelActive();
  eng::Routine WinSequence();
  eng::Routine MiniGameWinSequence();
  eng::Routine DisplayReward();
  eng::Routine CountReward(int from, int to, float initialDelay, eng::Ref<eng::GameObject> text,
                           std::string suffix);
  eng::Routine LuckyShotDelay();
  eng::Routine PauseSequence();
  void ShowEndPanel(eng::GameObject* panel);
  void PayCoins(int coins);

  eng::CoroutineHandle lastShotRoutine_;
  eng::CoroutineHandle rewardCountRoutine_;
};

}  // namespace golf
