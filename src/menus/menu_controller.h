#pragma once
// The buttons of the in-game panels (out of shots, lose, win, pause, lucky-shot
// results) and the way back to the menu. Sits beside the GameManager; everything it
// changes lives there, in the menu manager and in stored settings.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class GameManager;

class MenuController : public eng::Component {
 public:
  static inline eng::Ref<MenuController> instance;

  eng::Ref<GameManager> gameManager;
  bool luckShotEnabled = false;

  void Awake() override;
  void Start() override;

  // Rewarded offers of the panels.
  void GetExtraShotCall();
  void SkipLevelCall();
  void GetDoubleRewardCall();
  // What those offers grant.
  void ExtraShot();
  void SkipLevel();
  void DoubleReward();

  // Level flow.
  void NextLevel();
  void NextRandomLevel();
  void RandomLevel();
  void RestartScene();
  void GoToMainMenu();
  void MenuScene();
  void MainMenuAd();
  void ExtraShotRewind();
  void ExtraShotNoThanksEvent();
  void analyticsLoseEvents();
  void SkipTransition();
  void StopTime();
  void StartTime();

  // Lucky shot.
  void LuckyShotPlay();
  void LuckyShotReplay();
  void LuckShotBackBtn();
  void LuckShotNotThanks();
  void LuckyShotRewardText();

  bool LevelFailHomeAd() const;
  bool PauseHomeAd() const;

  // The pause panel's switches and volume sliders.
  void SoundToggle(bool on);
  void MusicToggle(bool on);
  void SetSoundToggle(bool on);
  void SetMusicToggle(bool on);
  void SoundVolume();
  void MusicVolume();
  // Opens the game's page in the browser (plain web addresses only).
  void RateUs(std::string urlpass);

 private:
  bool NextLevelExcluded() const;
};

}  // namespace golf
