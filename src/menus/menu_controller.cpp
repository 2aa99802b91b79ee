/*
 * Handles the buttons of the level's panels: rewarded offers, moving on to the next level, going
 * home, the pause clock and the lucky shot. Most handlers write the next choice into MenuManager
 * or LevelType first and then end in RestartScene or MenuScene, which change the scene; what the
 * new scene should find must therefore be set before that call. Saved progress comes from
 * SaveKeys, and the panels and cameras are reached through the GameManager on the same object,
 * which many handlers test for null.
 */
#include "menus/menu_controller.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "course/text_counter.h"
// The display's inline accessor needs the complete ball controller first.
#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "course/text_counter.h"
#include "level/coins_spawner.h"
#include "level/exclusion_list.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "level/progress_links.h"
#include "level/tutorial.h"
#include "level/win_reward.h"
#include "menus/game_scene_helper.h"
#include "menus/load_new_scene.h"
#include "menus/menu_manager.h"
#include "menus/new_rewarded.h"
#include "menus/panel_widgets.h"
#include "menus/quick_play.h"
#include "menus/rewards_manager.h"
#include "persistence/save_keys.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/clock.h"
#include "platform/core/find_objects.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/storage/stored_settings.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/text.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {

using Type = LevelType::Type;

// The static reference would otherwise survive a reset and go on naming a controller from before
// it.
eng::ResetHook resetInstance{"MenuController", [] { MenuController::instance.reset(); }};

eng::TypeRegistration<MenuController> reg("MenuController", [](auto& t) {
  t.Field("luckShotEnabled", &MenuController::luckShotEnabled);
  t.Method("GetExtraShotCall", &MenuController::GetExtraShotCall);
  t.Method("SkipLevelCall", &MenuController::SkipLevelCall);
  t.Method("GetDoubleRewardCall", &MenuController::GetDoubleRewardCall);
  t.Method("NextLevel", &MenuController::NextLevel);
  t.Method("NextRandomLevel", &MenuController::NextRandomLevel);
  t.Method("RandomLevel", &MenuController::RandomLevel);
  t.Method("RestartScene", &MenuController::RestartScene);
  t.Method("GoToMainMenu", &MenuController::GoToMainMenu);
  t.Method("MenuScene", &MenuController::MenuScene);
  t.Method("MainMenuAd", &MenuController::MainMenuAd);
  t.Method("ExtraShotRewind", &MenuController::ExtraShotRewind);
  t.Method("ExtraShotNoThanksEvent", &MenuController::ExtraShotNoThanksEvent);
  t.Method("analyticsLoseEvents", &MenuController::analyticsLoseEvents);
  t.Method("SkipTransition", &MenuController::SkipTransition);
  t.Method("StopTime", &MenuController::StopTime);
  t.Method("StartTime", &MenuController::StartTime);
  t.Method("LuckyShotPlay", &MenuController::LuckyShotPlay);
  t.Method("LuckyShotReplay", &MenuController::LuckyShotReplay);
  t.Method("LuckShotBackBtn", &MenuController::LuckShotBackBtn);
  t.Method("LuckShotNotThanks", &MenuController::LuckShotNotThanks);
  t.Method("LuckyShotRewardText", &MenuController::LuckyShotRewardText);
  t.Method("SoundToggle", &MenuController::SoundToggle);
  t.Method("MusicToggle", &MenuController::MusicToggle);
  t.Method("SoundVolume", &MenuController::SoundVolume);
  t.Method("MusicVolume", &MenuController::MusicVolume);
  t.Method("RateUs", &MenuController::RateUs);
});

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }
void LogEvent(const std::string& name) { Remote().LogEvent(name); }
// This is the saved progress level, not the one being played, which is LevelManager::currentLevel;
// the events below use one or the other.
std::string Level() { return std::to_string(SaveKeys::Level.Get()); }

constexpr int kMenuScene = scenes::kMenu;
constexpr int kGameScene = scenes::kGame;

}  // namespace

void MenuController::Awake() { instance = this; }

// The saved sound and music switches are applied before the early return, so lucky shot and
// tutorial levels get them too. Those two report no mode screen, and neither does a mode other
// than 0 to 2.
void MenuController::Start() {
  instance = this;
  gameManager = GetComponent<GameManager>();
  SetSoundToggle(SaveKeys::SoundVolumeOn.Get() != 0);
  SetMusicToggle(SaveKeys::MusicVolumeOn.Get() != 0);
  if (LevelType::type == Type::LUCKY_SHOT || Tutorial::IsTutorial) return;
  switch (MenuManager::Ensure().selectedMode) {
    case 0:
      Remote().SetScreen("green_orchard_gameplay_screen");
      break;
    case 1:
      Remote().SetScreen("desert_island_gameplay_screen");
      break;
    case 2:
      Remote().SetScreen("frosty_isle_gameplay_screen");
      break;
    default:
      break;
  }
}

// ---- rewarded offers -----------------------------------------------------------

void MenuController::GetExtraShotCall() {
  // The reward is passed as a callback, so nothing is granted by the press itself. The skip and
  // double-reward calls work the same way.
  RequestRewarded([this] { ExtraShot(); });
}
void MenuController::SkipLevelCall() {
  RequestRewarded([this] { SkipLevel(); });
}

// A mini-game asks the ads manager directly with its own arguments; other levels go through the
// common request.
void MenuController::GetDoubleRewardCall() {
  if (LevelType::type == Type::MINI_GAME) {
    AdsManager::Ensure().ShowRewarded(-1, true, nullptr, nullptr, nullptr,
                                      [this] { DoubleReward(); });
    return;
  }
  RequestRewarded([this] { DoubleReward(); });
}

void MenuController::ExtraShot() {
  LogEvent("level_" + Level() + "_outofshots_2moreshots");
  if (gameManager) {
    if (gameManager->headsUpDisplay) gameManager->headsUpDisplay->shotsAllowed += 2;
    gameManager->outOfShots = false;
    eng::TweenAnimation::RewindById("jump");
    gameManager->lastShotTextDisplayed = false;
    // Must be set before ExtraShotRewind is called below: that method reads the flag to choose
    // between going on with play and showing the lose panel.
    gameManager->extraShotTaken = true;
    // The panel has done its job: it closes and play goes on with the two shots.
    if (widgets::IsActive(gameManager->outOfShotsPanel)) ExtraShotRewind();
  }
  // The "rewarded_received" event follows from the standard request.
}

// The event is logged before the saved level goes up, so it carries the level that was skipped.
// RandomLevel comes last because it picks from the raised value.
void MenuController::SkipLevel() {
  LogEvent("losepanel_level_" + Level() + "_levelskipped");
  SaveKeys::Level.Set(SaveKeys::Level.Get() + 1);
  // Paid for with an ad: kept even if the game is killed right away.
  eng::StoredSettings::Save();
  RandomLevel();
}

// Pays the reward once more and shows the sum. With a reward of 50, 50 coins are added,
// rewardAmount becomes 100 and the text counts from 50 to 100.
void MenuController::DoubleReward() {
  if (!gameManager) return;
  const int r = gameManager->rewardAmount;
  links::AddCoins(r);
  gameManager->rewardAmount = 2 * r;
  gameManager->DisplayRewardAmount(r, 2 * r, 0);
  if (gameManager->audioManager) gameManager->audioManager->PlayCoinSound();
  // The second payment flies from the double button into the total (the burst is
  // already aimed at it since the panel opened).
  if (CoinsSpawner* burst = gameManager->coinsSpawner.get();
      burst && burst->coinTarget && gameManager->doubleButton && r > 0)
    burst->InstantiateCoins(gameManager->winBurstCoins,
                            CoinsSpawner::ScreenPointOf(*gameManager->doubleButton));
  // Hiding the button keeps the same win from being doubled again, which would start from the
  // already doubled amount.
  widgets::SetActive(gameManager->doubleButton, false);
  if (LevelType::type != Type::MINI_GAME)
    LogEvent("winpanel_level_" + std::to_string(SaveKeys::Level.Get() - 1) + "_doublerewarded");
}

// ---- level flow ----------------------------------------------------------------

void MenuController::RandomLevel() {
  // A player on level 1 whose run count is 1 is moved to 2 as soon as they leave the level;
  // NextLevel does the same.
  if (LevelManager::currentLevel == 1 && SaveKeys::RunCount.Get() == 1) SaveKeys::RunCount.Set(2);
  MenuManager& menu = MenuManager::Ensure();
  // The choice depends on saved progress and the level total, and it supplies both mode and level,
  // so the two are stored together.
  const QuickPlayChoice choice = ChooseQuickPlay(SaveKeys::Level.Get(), menu.totalLevels);
  menu.selectedMode = choice.mode;
  menu.selectedLevel = choice.level;
  RestartScene();
}

// Tests the level currently in MenuManager, so the answer changes as soon as a new level is
// chosen.
bool MenuController::NextLevelExcluded() const {
  const int level = MenuManager::Ensure().selectedLevel;
  return IsLevelInList("LevelWinAdExclude", Remote().GetString("LevelWinAdExclude"), level);
}

// A mini-game simply reloads its scene, with no event, no new choice and no ad.
void MenuController::NextRandomLevel() {
  if (LevelType::type == Type::MINI_GAME) {
    if (gameManager) gameManager->ReloadScene();
    return;
  }
  LogEvent("winpanel_level_" + std::to_string(LevelManager::currentLevel) + "_continue");
  // Decided before RandomLevel, which overwrites the selectedLevel that NextLevelExcluded reads.
  // Asked afterwards, the exclusion list would be checked against the coming level instead of the
  // one just finished.
  const bool ad =
      AdsManager::Ensure().CanShow_Ads() && !NextLevelExcluded() && Remote().GetBool("LevelWinAd");
  RandomLevel();
  if (ad) RequestInterstitial();
}

// Has three outcomes: the next level of this mode, the next mode, or the end of the game. With 20
// levels and 3 modes, level 7 leads to level 8, level 20 of mode 0 leads to mode 1, and level 20
// of mode 2 opens the end panel.
void MenuController::NextLevel() {
  LogEvent("_winpanel_level_" + Level() + "_continue");
  if (LevelManager::currentLevel == 1 && SaveKeys::RunCount.Get() == 1) SaveKeys::RunCount.Set(2);
  MenuManager& menu = MenuManager::Ensure();
  if (LevelManager::currentLevel < LevelManager::totalLevels) {
    if (gameManager) gameManager->UnlockNextLevel();
    menu.selectedLevel = LevelManager::currentLevel + 1;
    RestartScene();
  } else if (menu.selectedMode < menu.totalModes - 1) {
    if (gameManager) gameManager->UnlockNextMode();
    // The menu opens on the new mode.
    RewardsManager::goingToNewMode = true;
    // Handed over in statics because this component goes away with the scene before the menu can
    // read them.
    RewardsManager::newModeIndex = menu.selectedMode + 1;
    if (!eng::SceneManager::HasBuildScene(kMenuScene)) {
      // The flag is withdrawn since no menu will open to use it up; left set, it would still be
      // there at a later visit.
      RewardsManager::goingToNewMode = false;
      // Without a menu to land on, the next mode starts at its first level.
      menu.selectedMode += 1;
      menu.selectedLevel = 1;
      RestartScene();
      return;
    }
    GoToMainMenu();
  } else if (gameManager) {
    // The last level of the last mode: the panel closes onto the end of the game.
    if (widgets::IsActive(gameManager->winGamePanel)) {
      widgets::PlayTweenBackwards(gameManager->winTween.get());
      widgets::SetActive(gameManager->winGamePanel, false);
    } else if (widgets::IsActive(gameManager->losePanel)) {
      widgets::PlayTweenBackwards(gameManager->loseTween.get());
      widgets::SetActive(gameManager->losePanel, false);
    }
    widgets::SetActive(gameManager->endGamePanel, true);
  }
}

void MenuController::RestartScene() {
  // StopTime leaves the global time scale at 0, so leaving from a pause has to set it running
  // again. MenuScene does this too.
  eng::Time::timeScale = 1;
  if (gameManager)
    gameManager->ReloadScene();
  else
    eng::SceneManager::LoadScene(kGameScene);
  Remote().SetScreen("gameplay_loading_screen");
}

// Prefers the loading screen and falls back to a direct load when there is no GameManager, no
// screen or no loader on it.
void MenuController::MenuScene() {
  eng::Time::timeScale = 1;
  // Until the menu scene is part of the build, the way home replays the game scene.
  const int target = eng::SceneManager::HasBuildScene(kMenuScene) ? kMenuScene : kGameScene;
  LoadNewScene* loader = gameManager && gameManager->loadingScreen
                             ? gameManager->loadingScreen->GetComponent<LoadNewScene>()
                             : nullptr;
  if (!loader) {
    eng::SceneManager::LoadScene(target);
    return;
  }
  // The target goes in before activation, because switching the screen on is what starts the load,
  // and it starts just once.
  loader->sceneIndex = target;
  gameManager->loadingScreen->SetActive(true);
}

// Together with PauseHomeAd this picks the setting that counts on the way home. With the pause
// panel open it is "PauseHomeAd", with the lose panel open "LevelFailHomeAd"; with neither open,
// either setting being on is enough.
bool MenuController::LevelFailHomeAd() const {
  if (gameManager && widgets::IsActive(gameManager->pausePanel)) return false;
  return Remote().GetBool("LevelFailHomeAd");
}

bool MenuController::PauseHomeAd() const {
  if (gameManager && widgets::IsActive(gameManager->losePanel)) return false;
  return Remote().GetBool("PauseHomeAd");
}

void MenuController::GoToMainMenu() {
  MenuScene();
  if (LevelFailHomeAd() || PauseHomeAd()) RequestInterstitial();
  Remote().SetScreen("gameplay_loading_screen");
}

void MenuController::MainMenuAd() { RequestInterstitial(); }

// Closes the out-of-shots panel in one of two ways: back to play if the extra shots were taken,
// otherwise on to the lose panel.
void MenuController::ExtraShotRewind() {
  if (!gameManager) return;
  if (gameManager->extraShotTaken) {
    widgets::PlayTweenBackwards(gameManager->outOfShotsPanel.get());
    widgets::SetActive(gameManager->uiCam, false);
    // Play goes on with the two extra shots.
    widgets::SetActive(gameManager->outOfShotsPanel, false);
    // Iterates over pointers to the references, so one null-tolerant call covers each object that
    // play needs back on screen.
    for (auto* ref : {&gameManager->playerCam, &gameManager->pauseButton,
                      &gameManager->levelUIPanel, &gameManager->inventory})
      widgets::SetActive(*ref, true);
    // The offers the panel put away come back with play (those taken stay away).
    if (gameManager->newRewarded) gameManager->newRewarded->Activation(true);
    return;
  }
  widgets::SetActive(gameManager->outOfShotsPanel, false);
  widgets::SetActive(gameManager->losePanel, true);
  // Reached on the losing path alone; with extra shots taken, the method has returned and the
  // level's objects are still needed.
  if (LevelManager::instance) LevelManager::instance->DestroyLevelObjects();
  analyticsLoseEvents();
}

void MenuController::ExtraShotNoThanksEvent() {
  LogEvent("level_" + Level() + "_outofshots_nothanks");
}
void MenuController::analyticsLoseEvents() { LogEvent("level_" + Level() + "_lose"); }

// Ends the opening flight early and gives the player control at once. The order of the camera
// switches matters: the overlook camera is off while the brain comes back on, which leaves the
// player camera as the one it finds.
void MenuController::SkipTransition() {
  if (!gameManager) return;
  // Switching the brain off and on with the player camera live cuts to it.
  GameSceneHelper* helper = eng::FindObjectOfType<GameSceneHelper>();
  eng::Component* brain =
      helper && helper->cinBrain ? helper->cinBrain->GetComponent<eng::CameraBrain>() : nullptr;
  if (brain) brain->SetEnabled(false);
  widgets::SetActive(gameManager->playerCam, false);
  widgets::SetActive(gameManager->overlookCam, false);
  widgets::SetActive(gameManager->playerCam, true);
  if (brain) brain->SetEnabled(true);
  widgets::SetActive(gameManager->overlookCam, true);
  widgets::SetActive(gameManager->skipTransitionButton, false);
  // Set ahead of the level type test, so the player gets control in all types, including those
  // that return below without inventory, pause button or offers.
  gameManager->playerActive = true;
  const Type type = LevelType::type;
  if (type == Type::LUCKY_SHOT || type == Type::MINI_GAME || type == Type::PVP ||
      Tutorial::IsTutorial)
    return;
  for (auto* ref : {&gameManager->inventory, &gameManager->pauseButton, &gameManager->levelUIPanel})
    widgets::SetActive(*ref, true);
  if (gameManager->newRewarded) {
    gameManager->newRewarded->ActivateKitButton();
    gameManager->newRewarded->ActivateTrailButton();
  }
}

void MenuController::StopTime() { eng::Time::timeScale = 0; }
void MenuController::StartTime() { eng::Time::timeScale = 1; }

// ---- lucky shot ----------------------------------------------------------------

void MenuController::LuckyShotPlay() {
  // Stored lucky shots are used before the free one: with 2 stored, the count drops to 1 and the
  // free shot stays available. With neither left, nothing is charged.
  if (SaveKeys::LuckyShotCount.Get() > 0) {
    SaveKeys::LuckyShotCount.Set(SaveKeys::LuckyShotCount.Get() - 1);
  } else if (SaveKeys::FreeShotCount.Get() == 1) {
    // Using the free shot stores a time one day ahead and sets the free count to 0.
    SaveKeys::LuckyShotTime.Set(eng::Clock::Now().AddDays(1));
    SaveKeys::FreeShotCount.Set(0);
  }
  Remote().SetScreen("luckyshot_gameplay_screen");
}

// Clears kit, level and mode to 0 and sets the type before the restart, since the reloaded scene
// starts from these values.
void MenuController::LuckyShotReplay() {
  MenuManager& menu = MenuManager::Ensure();
  menu.selectedKit = menu.selectedLevel = menu.selectedMode = 0;
  LevelType::type = Type::LUCKY_SHOT;
  RestartScene();
}

// With luckShotEnabled unset this is a plain way home. Otherwise it clears the flag and returns to
// normal play at the saved mode and level.
void MenuController::LuckShotBackBtn() {
  if (!luckShotEnabled) {
    GoToMainMenu();
    return;
  }
  luckShotEnabled = false;
  LevelType::type = Type::NORMAL;
  MenuManager& menu = MenuManager::Ensure();
  // With 20 levels, a saved 8 is used as it is, a saved 21 draws a later level, and a saved 0 is
  // raised to 1.
  int n = SaveKeys::Level.Get();
  menu.selectedMode = SaveKeys::ModeCheck.Get();
  // Past the last level a later level is drawn (never level 0).
  menu.selectedLevel = n > menu.totalLevels ? RandomLaterLevel(menu.totalLevels) : std::max(1, n);
  RestartScene();
}

// The coin sound does not depend on the label: it plays even when there is no text to count up.
void MenuController::LuckyShotRewardText() {
  if (!gameManager) return;
  if (gameManager->audioManager) gameManager->audioManager->PlayCoinSound();
  eng::GameObject* label = gameManager->LSRewardText.get();
  // The count runs from 0 to the current reward, with " Coins" added behind the number.
  if (auto* text = label ? label->GetComponent<eng::Text>() : nullptr)
    TextCounter::DisplayText(*text, 0, gameManager->currentLSReward, 0.f, " Coins");
}

void MenuController::LuckShotNotThanks() {
  RequestInterstitial();
  MenuScene();
}

}  // namespace golf
