/*
 * Runs the menu scene: it builds the level map, animates the coin counter, keeps the lucky-shot
 * tile current and rotates the linked games. Start prepares all of these once, and Update then
 * moves the coin queue and the tile on each frame. Plays are launched by writing the selection
 * into the MenuManager and the kind of play into LevelType::type before the loading screen is
 * opened. The lucky-shot state lives in saved keys that are read again each frame, so a change to
 * a key shows on the tile without a further call.
 */
#include "menus/menu_scene_helper.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "audio/menu_audio.h"
#include "level/level_choice.h"
#include "level/level_type.h"
#include "menus/menu_manager.h"
#include "menus/panel_widgets.h"
#include "menus/rewards_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"
#include "store/coin_pop_up_state_machine.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"MenuSceneHelper", [] { MenuSceneHelper::instance.reset(); }};
eng::TypeRegistration<MenuSceneHelper> reg("MenuSceneHelper", [](auto& t) {
  t.Field("menuScreen", &MenuSceneHelper::menuScreen);
  t.Field("modeScreen", &MenuSceneHelper::modeScreen);
  t.Field("storeScreen", &MenuSceneHelper::storeScreen);
  t.Field("coinPopup", &MenuSceneHelper::coinPopup);
  t.Field("freeRewards", &MenuSceneHelper::freeRewards);
  t.Field("clickStopperPanel", &MenuSceneHelper::clickStopperPanel);
  t.Field("loadingScreen", &MenuSceneHelper::loadingScreen);
  t.Field("delay", &MenuSceneHelper::delay);
  t.Field("notFirstRun", &MenuSceneHelper::notFirstRun);
  t.Field("incrementInProgress", &MenuSceneHelper::incrementInProgress);
  t.Field("bigQueue", &MenuSceneHelper::bigQueue);
  t.Field("luckyShotCount", &MenuSceneHelper::luckyShotCount);
  t.Field("timer", &MenuSceneHelper::timer);
  t.Field("adDelay", &MenuSceneHelper::adDelay);
  t.Field("currentAd", &MenuSceneHelper::currentAd);
  t.Method("SetTexts", &MenuSceneHelper::SetTexts);
  t.Method("OnCoinButtonClick", &MenuSceneHelper::OnCoinButtonClick);
  t.Method("LuckyShotButton", &MenuSceneHelper::LuckyShotButton);
  t.Method("LuckyShot_Rewarded", &MenuSceneHelper::LuckyShot_Rewarded);
  t.Method("LuckyShotLevel", &MenuSceneHelper::LuckyShotLevel);
  t.Method("RewardLuckyShots", &MenuSceneHelper::RewardLuckyShots);
  t.Method("PvP", &MenuSceneHelper::PvP);
  t.Method("StartAdTimer", &MenuSceneHelper::StartAdTimer);
  t.Method("ShowNextAd", &MenuSceneHelper::ShowNextAd);
  t.Method("AdClick", &MenuSceneHelper::AdClick);
  // Before the screens that read the level map.
  t.ExecutionOrder(-950);
});

constexpr int kGameScene = 2;
constexpr int64_t kFreePlayDelay = 86400;  // the free lucky shot comes back a day after it is used
// CountCoins divides the difference by this. The division drops the remainder, so a count takes 50
// writes when it divides evenly and at most 99 otherwise.
constexpr int kCountFrames = 50;

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }

std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

// The whole text has to be a number that fits an int. An empty text, "1,200" or "120 " gives the
// fallback.
int ParseShown(const std::string& text, int fallback) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : fallback;
}

// Does nothing for a missing object or one already in the wanted state, so Update can call it
// every frame without activating anything twice.
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// 3725 gives "01 : 02 : 05" and a full day gives "24 : 00 : 00", as hours are not wrapped into
// days. Negative input counts as zero.
std::string LuckyShotCountdown(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  return TwoDigits(seconds / 3600) + " : " + TwoDigits(seconds / 60 % 60) + " : " +
         TwoDigits(seconds % 60);
}

void MenuSceneHelper::Awake() { instance = this; }

void MenuSceneHelper::OnDestroy() {
  // Cleared only while it still points here, so a newer helper that has already registered itself
  // is not lost when this one goes.
  if (instance.get() == this) instance.reset();
}

void MenuSceneHelper::Start() {
  instance = this;
  MenuManager::Ensure().BeginMenuVisit(freeRewards);
  BuildLevelMap();

  // A free play further away than its own delay comes from a clock that was moved
  // back (or a damaged value): it waits one delay from now, not longer.
  const eng::DateTime now = eng::Clock::Now();
  nextLuckyShotTime = SaveKeys::LuckyShotTime.Get();
  // Positive when the free play lies in the future; one already due is negative and passes
  // untouched. The corrected time goes to both the field and the save, so the tile and the next
  // visit agree.
  if (eng::SecondsBetween(now, nextLuckyShotTime) > kFreePlayDelay) {
    eng::Log::Warning("menu", "the next free lucky shot was more than a day away (",
                      nextLuckyShotTime.ToString(), "); it is due in one day");
    nextLuckyShotTime = now.AddSeconds(kFreePlayDelay);
    SaveKeys::LuckyShotTime.Set(nextLuckyShotTime);
  }
  RefreshLuckyShotCount();

  if (RewardsManager::goingToNewMode) {
    Show(menuScreen, false);
    Show(modeScreen, true);
    if (modeAnimation) modeAnimation->PlayForward();
  }
  if (!ads.empty()) {
    ShowNextAd();
    StartAdTimer();
  }
}

void MenuSceneHelper::Update() {
  CheckCoinQueue();
  UpdateLuckyShotTile();
}

// ---- level map -------------------------------------------------------------------

void MenuSceneHelper::BuildLevelMap() {
  levelBGs.clear();
  levelSpawnPoints.clear();
  levelButtons.clear();
  eng::GameObject* page = levelBg.get();
  eng::GameObject* button = levelButton.get();
  if (!page || !button || !levelsParent) {
    eng::Log::Error("menu", "the level map needs a page, a button and a parent");
    return;
  }
  // The slots are the children of the page's third child, and GetChild(2) is used below without
  // another check.
  if (page->transform().childCount() < 3) {
    eng::Log::Error("menu", "the level map page '", page->name, "' has no slots (its third child)");
    return;
  }
  const int slots = page->transform().GetChild(2)->childCount();
  const int totalLevels = MenuManager::Ensure().totalLevels;
  if (slots <= 0) {
    eng::Log::Error("menu", "the level map page '", page->name, "' has no slots");
    return;
  }
  // Rounded up to whole pages, plus the top page that holds no buttons. 100 levels on 20 slots
  // give 5 + 1 = 6 pages. 90 levels give 6 as well, and since every slot gets a button there are
  // then 100 buttons, more than there are levels.
  const int pages = (totalLevels + slots - 1) / slots + 1;
  for (int p = 0; p < pages; ++p) {
    eng::GameObject* copy = eng::Instantiate(*page, &levelsParent->transform());
    // Named by the levels it holds (level 1 sits in the last slot of the last page).
    const int allSlots = slots * (pages - 1);
    // With 20 slots and 6 pages, page 1 is named "81-100" and page 5 "1-20", so numbers fall as
    // pages are added.
    copy->name = p == 0 ? std::string("Level Page Top")
                        : "Level Page " + std::to_string(allSlots - p * slots + 1) + "-" +
                              std::to_string(allSlots - (p - 1) * slots);
    copy->SetActive(true);
    levelBGs.push_back(copy);
    if (p == 0) continue;  // the top page carries no level buttons
    eng::Transform* holder = copy->transform().GetChild(2);
    for (int i = 0; i < holder->childCount(); ++i)
      levelSpawnPoints.push_back(&holder->GetChild(i)->gameObject());
  }
  // Buttons are made in the order of the slots, so both lists share an index. The numbering runs
  // backwards: with 100 slots, index 0 is level 100 and index 99 is level 1.
  for (auto& slot : levelSpawnPoints) {
    eng::GameObject* b = eng::Instantiate(*button, &slot->transform());
    b->name = "Level Button";
    b->SetActive(true);
    levelButtons.push_back(b->GetComponent<eng::Button>());
  }
}

// ---- coin counter ------------------------------------------------------------------

void MenuSceneHelper::SetTexts(int coins) {
  // The first amount counts up from zero straight away. Later ones wait in the queue, so that two
  // counts do not write to the same texts at once.
  if (!notFirstRun) {
    notFirstRun = true;
    StartCoroutine(CountCoins(0, coins, 0.f));
    return;
  }
  coinQueue.push_back(coins);
}

void MenuSceneHelper::CheckCoinQueue() {
  // More than one waiting amount sets bigQueue, which drops the pause before each count until the
  // queue is empty. With three amounts waiting, the last one also starts without a pause, because
  // the flag is cleared only after its wait has been chosen.
  if (coinQueue.size() > 1) bigQueue = true;
  if (!coinQueue.empty() && !incrementInProgress) {
    // Counting starts from what the first text really shows; shown_ steps in when that text is
    // missing or not a plain number.
    const int old = coinTexts.empty() || !coinTexts.front()
                        ? shown_
                        : ParseShown(coinTexts.front()->text, shown_);
    const int next = coinQueue.front();
    coinQueue.pop_front();
    // Only a rise is held back by `delay`; a drop or an unchanged amount is written without
    // waiting.
    StartCoroutine(CountCoins(old, next, old >= next || bigQueue ? 0.f : delay));
  }
  if (coinQueue.empty()) bigQueue = false;
}

void MenuSceneHelper::WriteCoins(int value) {
  shown_ = value;
  for (auto& t : coinTexts)
    if (t) t->text = std::to_string(value);
}

eng::Routine MenuSceneHelper::CountCoins(int from, int to, float wait) {
  incrementInProgress = true;
  if (wait > 0) co_await eng::WaitForSeconds{wait};
  // From 120 to 230 the step is 2: the loop writes 122 up to 228, then the line after it writes
  // 230. A difference below 50 gives step 0 and jumps straight to the target. The wider type keeps
  // the subtraction from overflowing.
  const long long step = (static_cast<long long>(to) - from) / kCountFrames;
  long long value = from;
  for (;;) {
    const long long next = value + step;
    if (step == 0 || (step > 0 ? next >= to : next <= to)) break;
    value = next;
    WriteCoins(static_cast<int>(value));
    co_await eng::NextFrame{};
  }
  WriteCoins(to);
  // Released after the final write, so the next count reads the finished amount and not one from
  // the middle.
  incrementInProgress = false;
}

void MenuSceneHelper::OnCoinButtonClick() {
  // An open store only switches to its coin tab. Otherwise the popup opens, unless it or the
  // rewards panel is already showing.
  if (widgets::IsActive(storeScreen)) {
    storeCoinTab.Invoke();
    return;
  }
  if (widgets::IsActive(coinPopup) || widgets::IsActive(freeRewards)) return;
  Show(clickStopperPanel, true);
  Show(coinPopup, true);
  // The target is chosen before StartTransition is called further down.
  if (coinPopUpStateMachine)
    coinPopUpStateMachine->transitionTo = CoinPopUpStateMachine::TransitionTo::COIN_STORE_POPUP;
  if (coinAnimation) coinAnimation->PlayForward();
  if (coinPopUpStateMachine) coinPopUpStateMachine->StartTransition();
}

// ---- lucky shot ----------------------------------------------------------------------

void MenuSceneHelper::RefreshLuckyShotCount() {
  luckyShotCount = SaveKeys::LuckyShotCount.Get() + SaveKeys::FreeShotCount.Get();
  if (luckyShotTimer) luckyShotTimer->text = "READY!";
  if (luckyShotTimer2) luckyShotTimer2->text = "Lucky Shot Available!";
}

// A free play comes first, then saved lucky shots, then the countdown. In the first two cases the
// texts are written only when the button was hidden, that is, when the tile changes over from the
// countdown.
void MenuSceneHelper::UpdateLuckyShotTile() {
  if (SaveKeys::FreeShotCount.Get() == 1) {
    if (luckyShotButton && !luckyShotButton->activeSelf()) {
      Show(luckyShotButton, true);
      if (luckyShotTimer) luckyShotTimer->text = "READY!";
      if (luckyShotTimer2) luckyShotTimer2->text = "FREE Shot Available!";
    }
  } else if (SaveKeys::LuckyShotCount.Get() > 0) {
    if (luckyShotButton && !luckyShotButton->activeSelf()) {
      Show(luckyShotButton, true);
      if (luckyShotTimer2) luckyShotTimer2->text = "Lucky Shot Available!";
    }
  } else {
    const eng::DateTime now = eng::Clock::Now();
    // A countdown that has reached zero is due: the tile never shows "00 : 00 : 00".
    if (now.seconds >= nextLuckyShotTime.seconds) {
      // Set to 1 and not added to, so free plays do not pile up over several days. The button is
      // still hidden at this point; the next frame takes the first branch and brings it back.
      SaveKeys::FreeShotCount.Set(1);
      RefreshLuckyShotCount();
      return;
    }
    Show(luckyShotButton, false);
    Show(watchVideo_LuckyShotButton, true);
    timer = eng::SecondsBetween(now, nextLuckyShotTime);
    // One text is updated at a time: the panel's own while the panel is open, otherwise the one on
    // the tile.
    eng::Text* target =
        widgets::IsActive(luckyShotPanel) ? luckyShotTimer.get() : luckyShotTimer2.get();
    if (target) target->text = LuckyShotCountdown(timer);
    return;
  }
  // Reached only when a play is available, since the countdown branch returns before this.
  Show(watchVideo_LuckyShotButton, false);
  Show(luckyShoCounterObj, true);
}

void MenuSceneHelper::LuckyShotButton() {
  // The same test the tile uses. Neither count is lowered here; without a play at hand the
  // listeners of LuckyShotClick take over.
  if (SaveKeys::LuckyShotCount.Get() > 0 || SaveKeys::FreeShotCount.Get() == 1) {
    LuckyShotLevel();
    Remote().LogEvent("mainscreen_luckyshot_clicked");
    return;
  }
  LuckyShotClick.Invoke();
}

void MenuSceneHelper::LuckyShot_Rewarded() {
  Remote().LogEvent("rewarded_click");
  // The reward callback runs later, so the helper is held as a Ref and tested before use. The two
  // events are logged whether or not it is still there.
  eng::Ref<MenuSceneHelper> self(this);
  AdsManager::Ensure().ShowRewarded(
      -1, true, [] { RemoteConfigManager::Ensure().LogEvent("rewarded_showed"); }, nullptr,
      [] { RemoteConfigManager::Ensure().LogEvent("rewarded_failed"); },
      [self] {
        if (self) self->LuckyShotLevel();
        RemoteConfigManager::Ensure().LogEvent("mainscreen_luckyshot_rewardedshots");
        RemoteConfigManager::Ensure().LogEvent("rewarded_received");
      });
}

bool MenuSceneHelper::LuckyShotLevelsExist() {
  return eng::Resources::Exists(LevelTemplatePath(LevelType::Type::LUCKY_SHOT, 0));
}

void MenuSceneHelper::LuckyShotLevel() {
  // Checked before anything is written, so a refused play leaves the earlier selection and level
  // type as they were. LuckyShotButton logs its click even then.
  if (!LuckyShotLevelsExist()) {
    eng::Log::Warning("menu", "this build has no lucky-shot course; the play is not started");
    return;
  }
  MenuManager& menu = MenuManager::Ensure();
  menu.selectedKit = 0;
  menu.selectedLevel = 0;
  menu.selectedMode = 0;
  LevelType::type = LevelType::Type::LUCKY_SHOT;
  OpenSceneThroughLoadingScreen(kGameScene);
  Remote().SetScreen("gameplay_loading_screen");
}

void MenuSceneHelper::RewardLuckyShots(int amount) {
  // Only the saved count changes; UpdateLuckyShotTile picks it up on its next run.
  SaveKeys::LuckyShotCount.Set(SaveKeys::LuckyShotCount.Get() + amount);
}

void MenuSceneHelper::PvP() {
  MenuManager& menu = MenuManager::Ensure();
  menu.selectedKit = 0;
  menu.selectedMode = 0;
  LevelType::type = LevelType::Type::PVP;
  OpenSceneThroughLoadingScreen(kGameScene);
}

// ---- linked games --------------------------------------------------------------------

void MenuSceneHelper::StartAdTimer() { StartCoroutine(AdTimer()); }

// Fires once per StartAdTimer call, so a further rotation needs the timer to be started again.
eng::Routine MenuSceneHelper::AdTimer() {
  co_await eng::WaitForSeconds{static_cast<float>(adDelay)};
  AdTimerComplete.Invoke();
}

void MenuSceneHelper::ShowNextAd() {
  if (ads.empty()) return;
  // Moves on before showing, and wraps: with three entries 0, 1, 2 is followed by 0, and -1 leads
  // to the first entry. The index advances even when there is no icon to draw on.
  currentAd = currentAd + 1 >= static_cast<int>(ads.size()) ? 0 : currentAd + 1;
  if (!adIcon) return;
  const Ads& ad = ads[currentAd];
  // An entry's own picture wins over the sprite looked up by its icon name.
  adIcon->SetSprite(ad.picture ? ad.picture : eng::UiSprites::Get(ad.icon));
  adIcon->color = eng::Color::White();
}

void MenuSceneHelper::AdClick() {
  if (currentAd < 0 || currentAd >= static_cast<int>(ads.size())) return;
  const std::string& url = ads[currentAd].url;
  // Searching backwards from position 0 matches at the very start only. Case matters, so a scheme
  // in capitals is refused, as is an empty address.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    eng::Log::Warning("menu", "the linked game's address is not a web address: '", url, "'");
    return;
  }
  eng::Application::OpenURL(url);
}

}  // namespace golf
