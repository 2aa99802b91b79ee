/*
 * Pays out one coin reward on a timer and a row of others after rewarded videos, keeping buttons,
 * countdowns and badge in step with the clock. Start reads the stored due times, pulls in those
 * that lie too far ahead and works out each state; Update then compares the same times with the
 * clock every frame. A claim pays coins, stores a new due time and redraws, and the next frame
 * check decides what that unlocks. A reward in the CLAIMED state must have its time ahead, or the
 * next check makes it ready again.
 */
#include "menus/free_rewards.h"

#include <algorithm>
#include <cstdio>

#include "audio/menu_audio.h"
#include "level/coins_spawner.h"
#include "menus/panel_widgets.h"
#include "menus/ui_shiny.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "services/ads/ads_manager.h"
#include "store/coins_controller.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"FreeRewards", [] { FreeRewards::Instance.reset(); }};
eng::TypeRegistration<FreeRewards> reg("FreeRewards", [](auto& t) {
  t.Field("_ClaimRewardIndex", &FreeRewards::_ClaimRewardIndex);
  t.Field("_ClaimRewardBool", &FreeRewards::_ClaimRewardBool);
  t.Field("hourlyReward", &FreeRewards::hourlyReward);
  t.Field("hourlyRewardAvailable", &FreeRewards::hourlyRewardAvailable);
  t.Field("anyRewardAvailable", &FreeRewards::anyRewardAvailable);
  t.Field("timeSpan", &FreeRewards::timeSpan);
  t.Field("notificationIcon", &FreeRewards::notificationIcon);
  t.Field("coinsSpawner", &FreeRewards::coinsSpawner);
  t.Field("freeRewardPanel", &FreeRewards::freeRewardPanel);
  t.Field("hourlyBurstCoins", &FreeRewards::hourlyBurstCoins);
  t.Field("rewardBurstCoins", &FreeRewards::rewardBurstCoins);
  t.Field("rewardStates", &FreeRewards::rewardStates);
  t.Method("ClaimReward", &FreeRewards::ClaimReward);
  t.Method("HourlyRewardClaim", &FreeRewards::HourlyRewardClaim);
  t.Method("NewClaimReward", &FreeRewards::NewClaimReward);
});

using State = Rewards::RewardState;

std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
void Show(const eng::Ref<eng::Text>& text, bool on) {
  if (text) Show(eng::Ref<eng::GameObject>(&text->gameObject()), on);
}
// Skips equal text, since an open panel calls this every frame while a countdown changes once a
// second.
void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
  if (text && text->text != value) text->text = value;
}
void SetShine(const eng::Ref<UIShiny>& shine, bool on) {
  if (!shine) return;
  if (on && !shine->isPlaying()) shine->Play();
  if (!on && (shine->isPlaying() || shine->gameObject().activeSelf())) shine->Stop();
}

// A stored time further away than its own rest was written under a clock that has
// since been moved back (or is damaged): it waits one rest from now, not longer.
eng::DateTime Bounded(const eng::DateTime& due, const eng::DateTime& now, int64_t rest,
                      const std::string& key) {
  // A time already past is a negative distance and comes back unchanged. With a rest of 3600
  // seconds, a time 3000 ahead is kept, while one 9000 ahead becomes now plus 3600.
  if (eng::SecondsBetween(now, due) <= rest) return due;
  eng::Log::Warning("menu", "\"", key, "\" was further away than its rest (", due.ToString(),
                    "); it is due one rest from now");
  return now.AddSeconds(rest);
}
}  // namespace

// 3725 seconds gives 01 : 02 : 05, as 3725 / 3600 is 1, 62 % 60 is 2 and 5 seconds remain. A
// negative time shows zeros, since a due time may pass before its state changes.
std::string RewardCountdown(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  return TwoDigits(seconds / 3600) + " : " + TwoDigits(seconds / 60 % 60) + " : " +
         TwoDigits(seconds % 60);
}

void FreeRewards::Awake() { Instance = this; }

void FreeRewards::OnDestroy() {
  // Another instance may have taken over Instance by now; this one going away must not clear it.
  if (Instance.get() == this) Instance.reset();
}

void FreeRewards::Start() {
  Instance = this;
  _ClaimRewardBool = false;
  const eng::DateTime now = eng::Clock::Now();
  SetUpHourly(now);
  SetUpFreeRewards(now);
  // States follow from the stored times at once, so the panel never shows a
  // resting reward as claimable, not even for one frame.
  FreeRewardsCheck(now);
  // FreeRewardsCheck redraws only on a change of state. With every reward resting it changes
  // nothing, so this call is what draws the row.
  Refresh();
}

void FreeRewards::Update() {
  const eng::DateTime now = eng::Clock::Now();
  HourlyCheck(now);
  FreeRewardsCheck(now);
}

// ---- hourly reward -----------------------------------------------------------------

void FreeRewards::SetUpHourly(const eng::DateTime& now) {
  nextHourlyRewardDateTime = SaveKeys::NextHourlyReward.Get();
  const int64_t rest = hourlyRewardDelay.TotalSeconds();
  if (const eng::DateTime bounded = Bounded(nextHourlyRewardDateTime, now, rest, HOURLY_REWARD_KEY);
      bounded != nextHourlyRewardDateTime) {
    nextHourlyRewardDateTime = bounded;
    // Without saving the bounded time, the next start would find the same distant one and begin a
    // full rest over again.
    SaveKeys::NextHourlyReward.Set(bounded);
  }
  hourlyRewardAvailable = now >= nextHourlyRewardDateTime;
  if (hourlyRewardAvailable)
    ShowHourlyAvailable();
  else
    ShowHourlyResting();
}

void FreeRewards::ShowHourlyAvailable() {
  if (hourlyRewardButton) hourlyRewardButton->SetInteractable(true);
  SetText(hourlyRewardText, std::to_string(hourlyReward) + " COLLECT");
  SetText(hourlyRewardLabel, "Claim your free reward");
  SetShine(hourlyRewardShiny, true);
}

void FreeRewards::ShowHourlyResting() {
  if (hourlyRewardButton) hourlyRewardButton->SetInteractable(false);
  SetText(hourlyRewardLabel, "Next reward in");
  SetShine(hourlyRewardShiny, false);
  timeSpan = eng::SecondsBetween(eng::Clock::Now(), nextHourlyRewardDateTime);
  SetText(hourlyRewardText, RewardCountdown(timeSpan));
}

void FreeRewards::HourlyCheck(const eng::DateTime& now) {
  if (hourlyRewardAvailable) {
    // The frame that sets the flag updates only the badge; this line draws the collect state a
    // frame later, when it finds the button still disabled.
    if (hourlyRewardButton && !hourlyRewardButton->GetInteractable()) ShowHourlyAvailable();
    return;
  }
  if (PanelShowing()) {
    timeSpan = eng::SecondsBetween(now, nextHourlyRewardDateTime);
    SetText(hourlyRewardText, RewardCountdown(timeSpan));
  }
  if (now >= nextHourlyRewardDateTime) {
    hourlyRewardAvailable = true;
    RefreshBadge();
  }
}

void FreeRewards::HourlyRewardClaim() {
  if (!hourlyRewardAvailable) return;  // a second press before the button went grey
  if (CoinsController* wallet = CoinsController::instance.get()) {
    wallet->RewardCoins(hourlyReward);
    wallet->SetCoinValues();
  } else {
    eng::Log::Error("menu", "no coins controller to pay the hourly reward into");
  }
  Burst(hourlyBurstCoins, hourlyRewardButton);
  const eng::DateTime now = eng::Clock::Now();
  // Counted from the claim, not from the old due time, so hours left uncollected do not add up. It
  // must be set before ShowHourlyResting, which works out the countdown from it.
  nextHourlyRewardDateTime = now.AddSeconds(hourlyRewardDelay.TotalSeconds());
  SaveKeys::NextHourlyReward.Set(nextHourlyRewardDateTime);
  hourlyRewardAvailable = false;
  ShowHourlyResting();
  RefreshBadge();
}

// ---- the row -------------------------------------------------------------------------

void FreeRewards::SetUpFreeRewards(const eng::DateTime& now) {
  for (size_t i = 0; i < rewards.size(); ++i) {
    Rewards& r = rewards[i];
    SetText(r.amountText, std::to_string(r.amount));
    // The position in the row picks the save key, so moving a reward within the row gives it
    // another one's stored time.
    const auto key = SaveKeys::FreeReward(static_cast<int>(i));
    r.collectionDateTime = key.Get();
    if (const eng::DateTime bounded =
            Bounded(r.collectionDateTime, now, r.delay.TotalSeconds(), key.key);
        bounded != r.collectionDateTime) {
      r.collectionDateTime = bounded;
      key.Set(bounded);
    }
    // A reward whose time lies ahead was claimed and is resting; one that is due
    // takes its place in the row by the rule of the frame check.
    if (now < r.collectionDateTime) r.rewardState = State::CLAIMED;
  }
}

void FreeRewards::FreeRewardsCheck(const eng::DateTime& now) {
  const bool showing = PanelShowing();
  for (size_t i = 0; i < rewards.size(); ++i) {
    Rewards& r = rewards[i];
    if (showing) {
      timeSpan = eng::SecondsBetween(now, r.collectionDateTime);
      if (r.rewardState == State::CLAIMED) SetText(r.buttonText2, RewardCountdown(timeSpan));
    }
    if (now < r.collectionDateTime) continue;
    State wanted = State::READY_AND_UNLOCKED;
    // The row is walked front to back because each reward reads the state its predecessor has just
    // been given. If reward 0 rests and 1 and 2 are due, 1 is unlocked and 2 locked. Once 0 is due
    // again it turns unlocked and 1 goes back to locked in the same pass.
    if (i > 0 && rewards[i - 1].rewardState != State::CLAIMED) wanted = State::READY_AND_LOCKED;
    if (r.rewardState != wanted) {
      r.rewardState = wanted;
      Refresh();
    }
  }
}

void FreeRewards::ClaimReward(int index) {
  if (index < 0 || index >= static_cast<int>(rewards.size())) {
    eng::Log::Error("menu", "there is no free reward ", index, " to claim");
    return;
  }
  if (rewards[static_cast<size_t>(index)].rewardState != State::READY_AND_UNLOCKED) return;
  _ClaimRewardBool = true;
  // The video may end after this component is gone, so the callback holds a Ref and checks it. The
  // index travels with it and reaches _ClaimRewardIndex just before payment, so a claim started
  // meanwhile cannot change which reward is paid.
  RequestRewarded([self = eng::Ref<FreeRewards>(this), index] {
    if (!self) return;
    self->_ClaimRewardIndex = index;
    self->NewClaimReward();
  });
}

// Checks the index again, as it is also registered to be called by name. Only CLAIMED is turned
// away: a reward locked again during its video, because the one before it came due, is still paid.
void FreeRewards::NewClaimReward() {
  _ClaimRewardBool = false;
  const int index = _ClaimRewardIndex;
  if (index < 0 || index >= static_cast<int>(rewards.size())) {
    eng::Log::Error("menu", "there is no free reward ", index, " to pay");
    return;
  }
  Rewards& r = rewards[static_cast<size_t>(index)];
  // A reward is paid once per rest, whatever the video reports.
  if (r.rewardState == State::CLAIMED) return;
  r.rewardState = State::CLAIMED;
  if (CoinsController* wallet = CoinsController::instance.get()) {
    wallet->RewardCoins(r.amount);
    wallet->SetCoinValues();
  } else {
    eng::Log::Error("menu", "no coins controller to pay free reward ", index, " into");
  }
  Burst(rewardBurstCoins, r.button);
  if (menuAudio) menuAudio->PlayCoinsSound();
  const eng::DateTime now = eng::Clock::Now();
  // State and time must change in the same call: a CLAIMED reward whose time is past is made ready
  // again by the next FreeRewardsCheck.
  r.collectionDateTime = now.AddSeconds(r.delay.TotalSeconds());
  SaveKeys::FreeReward(index).Set(r.collectionDateTime);
  SetText(r.buttonText2, RewardCountdown(r.delay.TotalSeconds()));
  // The next reward is not unlocked here; the following frame check sees this one CLAIMED and does
  // it.
  Refresh();
}

int FreeRewards::RewardStateOf(int index) const {
  if (index < 0 || index >= static_cast<int>(rewards.size())) return -1;
  return static_cast<int>(rewards[static_cast<size_t>(index)].rewardState);
}

// ---- drawing -------------------------------------------------------------------------

void FreeRewards::Refresh() {
  RefreshBadge();
  rewardStates.clear();
  for (const Rewards& r : rewards) {
    Draw(r);
    rewardStates.push_back(static_cast<int>(r.rewardState));
  }
}

void FreeRewards::RefreshBadge() {
  anyRewardAvailable = std::any_of(rewards.begin(), rewards.end(), [](const Rewards& r) {
    return r.rewardState == State::READY_AND_UNLOCKED;
  });
  Show(notificationIcon, hourlyRewardAvailable || anyRewardAvailable);
}

// Each state has its own look: unlocked shows the caption with the video marker, locked the
// caption with the lock, and claimed the countdown in place of the caption. Only the unlocked one
// can be pressed.
void FreeRewards::Draw(const Rewards& r) const {
  const bool unlocked = r.rewardState == State::READY_AND_UNLOCKED;
  const bool claimed = r.rewardState == State::CLAIMED;
  Show(r.buttonImage, !claimed);
  Show(r.adImage, unlocked);
  Show(r.buttonText, !claimed);
  Show(r.buttonText2, claimed);
  Show(r.lockImage, r.rewardState == State::READY_AND_LOCKED);
  if (r.button) r.button->SetInteractable(unlocked);
  SetShine(r.UIShiny, unlocked);
}

bool FreeRewards::PanelShowing() const { return widgets::IsActive(freeRewardPanel); }

// Coins fly from the button that paid them to the counter.
void FreeRewards::Burst(int coins, const eng::Ref<eng::Button>& from) {
  if (!coinsSpawner) coinsSpawner = CoinsSpawner::Find();
  if (!coinsSpawner || !from) return;
  coinsSpawner->InstantiateCoins(coins, CoinsSpawner::ScreenPointOf(from->gameObject()));
}

}  // namespace golf
