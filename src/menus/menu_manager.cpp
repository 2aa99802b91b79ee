/*
 * Keeps what the player picked for the next play on an object that survives scene loads, and
 * starts the game scene with it. A play is set up by writing the selection and LevelType::type
 * first and calling OpenSceneThroughLoadingScreen last. The visit to the menu is logged along one
 * of two paths: LogVisit does it shortly after BeginMenuVisit, or DailyReward_Crossed does it once
 * the rewards panel is dismissed.
 */
#include "menus/menu_manager.h"

#include <algorithm>

#include "level/level_type.h"
#include "menus/load_new_scene.h"
#include "menus/panel_widgets.h"
#include "menus/quick_play.h"
#include "persistence/save_keys.h"
#include "platform/core/find_objects.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"MenuManager", [] { MenuManager::instance.reset(); }};
eng::TypeRegistration<MenuManager> reg("MenuManager", [](auto& t) {
  t.Field("totalLevels", &MenuManager::totalLevels);
  t.Field("totalModes", &MenuManager::totalModes);
  t.Field("modeBonus", &MenuManager::modeBonus);
  t.Field("selectedMode", &MenuManager::selectedMode);
  t.Field("selectedLevel", &MenuManager::selectedLevel);
  t.Field("selectedKit", &MenuManager::selectedKit);
  t.Field("dailyRewardPanel", &MenuManager::dailyRewardPanel);
  t.Method("PlayRandomLevel", &MenuManager::PlayRandomLevel);
  t.Method("MainScreen_Play", &MenuManager::MainScreen_Play);
  t.Method("MainMenuAd", &MenuManager::MainMenuAd);
  t.Method("DailyReward_Collected", &MenuManager::DailyReward_Collected);
  t.Method("DailyReward_Crossed", &MenuManager::DailyReward_Crossed);
  t.Method("OnButtonClick", &MenuManager::OnButtonClick);
  t.Method("DisableMultiTouch", &MenuManager::DisableMultiTouch);
  // Ahead of MenuSceneHelper at -950, which asks for the manager when the menu starts.
  t.ExecutionOrder(-980);
});

constexpr int kGameScene = 2;

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }
}  // namespace

void MenuManager::Awake() {
  instance = this;
  DisableMultiTouch();
}

MenuManager& MenuManager::Ensure() {
  if (instance) return *instance;
  eng::GameObject* go = eng::GameObject::Create("Menu Selection");
  eng::DontDestroyOnLoad(go);
  // Known at once: inside a scene build its Awake (which also sets it) runs later.
  auto* made = go->AddComponent<MenuManager>();
  instance = made;
  return *made;
}

void MenuManager::PlayRandomLevel() {
  // The type is static and keeps its value from the last play, so without this line a quick play
  // after a lucky shot would still count as LUCKY_SHOT.
  LevelType::type = LevelType::Type::NORMAL;
  const QuickPlayChoice choice = ChooseQuickPlay(SaveKeys::Level.Get(), totalLevels);
  selectedMode = choice.mode;
  selectedLevel = choice.level;
  selectedKit = SaveKeys::SelectedKit.Get();
  OpenSceneThroughLoadingScreen(kGameScene);
}

void MenuManager::MainScreen_Play() {
  Remote().LogEvent("mainscreen_play_clicked");
  Remote().SetScreen("modeselection_screen");
}

void MenuManager::MainMenuAd() {
  AdsManager::Ensure().ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
}

void MenuManager::DailyReward_Collected() { Remote().LogEvent("daily_reward_collected"); }

void MenuManager::DailyReward_Crossed() {
  Remote().LogEvent("daily_reward_crossed");
  DailyRewardsCollectedMainMenuVisitCheck();
}

void MenuManager::DailyRewardsCollectedMainMenuVisitCheck() {
  Remote().LogEvent("mainmenu_visit");
  Remote().SetScreen("mainmenu_screen");
}

void MenuManager::OnButtonClick() {
  eng::Log::Info("menu", "no ad network diagnostics screen in this build");
}

void MenuManager::DisableMultiTouch() { eng::Input::SetMultiTouchEnabled(false); }

void MenuManager::BeginMenuVisit(eng::Ref<eng::GameObject> rewardsPanel) {
  dailyRewardPanel = rewardsPanel;
  DisableMultiTouch();
  StartCoroutine(LogVisit());
}

eng::Routine MenuManager::LogVisit() {
  co_await eng::WaitForSeconds{0.2f};
  // The panel is looked at after the wait, so one that opens within the first 0.2 s still holds
  // the log back; DailyReward_Crossed then writes it.
  if (!widgets::IsActive(dailyRewardPanel)) DailyRewardsCollectedMainMenuVisitCheck();
}

void SetCommandLineSelection(int mode, int level) {
  MenuManager& menu = MenuManager::Ensure();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With three modes, mode 5 becomes 2 and mode -1 becomes 0. Levels start at 1, so the
  // 0 that stands for a random draw cannot be chosen here.
  const int m = std::clamp(mode, 0, std::max(0, menu.totalModes - 1));
  if (m != mode) eng::Log::Warning("menu", "mode ", mode, " does not exist; playing mode ", m);
  const int l = std::clamp(level, 1, std::max(1, menu.totalLevels));
  if (l != level) eng::Log::Warning("menu", "level ", level, " does not exist; playing level ", l);
  menu.selectedMode = m;
  menu.selectedLevel = l;
  LevelType::type = LevelType::Type::NORMAL;
}

void OpenSceneThroughLoadingScreen(int sceneIndex) {
  LoadNewScene* loader = eng::FindObjectOfType<LoadNewScene>(true);
  if (!loader) {
    eng::SceneManager::LoadScene(sceneIndex);
    return;
  }
  // Set before the object is switched on, so whatever the loader runs on activation already finds
  // the right scene.
  loader->sceneIndex = sceneIndex;
  loader->gameObject().SetActive(true);
}

}  // namespace golf
