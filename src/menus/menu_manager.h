#pragma once
// The player's choice for the next play (mode, level, kit, mode bonus) and the level
// and mode counts. The game scene reads it through `instance` after the menu scene
// is gone, so the one menu manager of a run lives on an object that survives scene
// loads ("Menu Selection", made by Ensure). The menu scene starts a visit on it
// (BeginMenuVisit) instead of making a second one.

#include "course/level_table.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class MenuManager : public eng::Component {
 public:
  static inline eng::Ref<MenuManager> instance;

  int totalLevels = kNormalLevelCount;  // levels in every mode
  int totalModes = 3;
  int modeBonus = 10;     // coins per shot left over in the selected mode
  int selectedMode = 0;   // zero-based
  int selectedLevel = 0;  // one-based; 0 for a level drawn at random
  int selectedKit = 0;    // kit index in the catalogue
  // The daily-rewards panel of the menu being visited (none in the game scene).
  eng::Ref<eng::GameObject> dailyRewardPanel;

  void Awake() override;

  // Quick play: the mode and level follow the running level number (quick_play.h),
  // the equipped kit; then the loading screen opens the game scene. Locks are not
  // looked at.
  void PlayRandomLevel();
  // The main screen's Play button, on its way to the mode selection.
  void MainScreen_Play();
  void MainMenuAd();
  void DailyReward_Collected();
  void DailyReward_Crossed();
  void DailyRewardsCollectedMainMenuVisitCheck();
  // Ad network diagnostics; this build has none to open, so it only says so.
  void OnButtonClick();
  void DisableMultiTouch();

  // A menu scene has started: multi-touch off, and 0.2 s later the visit is logged
  // unless the daily-rewards panel is showing.
  void BeginMenuVisit(eng::Ref<eng::GameObject> rewardsPanel);

  // The run's menu manager, created on an object that survives scene loads if none exists.
  static MenuManager& Ensure();

 private:
  eng::Routine LogVisit();
};

// The selection made on the command line (--mode M --level N) before the game scene
// loads straight away, skipping the start-up and the menu. Out-of-range values are
// logged and replaced by the nearest valid ones.
void SetCommandLineSelection(int mode, int level);

// Shows the loading screen of the scene being played, which then opens `sceneIndex`;
// without one the scene is loaded directly.
void OpenSceneThroughLoadingScreen(int sceneIndex);

}  // namespace golf
