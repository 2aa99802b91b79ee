#pragma once
// The menu's free rewards panel: an hourly reward, free on a timer, and a row of
// rewards each paid after a rewarded video and then resting on its own timer. The
// row unlocks one after the other: a reward can be claimed only while the one
// before it rests after a claim.
//
// Only the times are stored ("Next Hourly Reward", "Free Reward " + i); every state
// is worked out from them when the menu starts, so a reward that is resting stays
// resting across a restart. All timers read the device's local clock; moving the
// clock changes what is due.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace golf {

class CoinsSpawner;
class MenuAudio;
class UIShiny;

// A span of time as authored: days, hours, minutes and seconds.
struct Clock {
  int days = 0, hours = 0, minutes = 0, seconds = 0;

  int64_t TotalSeconds() const {
    return ((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds;
  }
};

// One reward of the row.
struct Rewards {
  enum class RewardState {
    READY_AND_UNLOCKED = 0,  // due and claimable
    READY_AND_LOCKED = 1,    // due, waiting for the reward before it to be claimed
    CLAIMED = 2,             // claimed, resting until collectionDateTime
  };

  eng::Ref<eng::GameObject> rewardImage;
  eng::Ref<eng::Button> button;
  eng::Ref<eng::Text> buttonText;   // the claim caption
  eng::Ref<eng::Text> buttonText2;  // the countdown while resting
  eng::Ref<eng::GameObject> buttonImage;
  eng::Ref<eng::GameObject> adImage;    // the video marker
  eng::Ref<eng::GameObject> lockImage;  // shown while the reward waits for the one before
  eng::Ref<eng::Text> amountText;
  eng::Ref<golf::UIShiny> UIShiny;
  int amount = 0;  // coins
  Clock delay;     // the rest after a claim
  eng::DateTime collectionDateTime;
  RewardState rewardState = RewardState::READY_AND_LOCKED;
};

class FreeRewards : public eng::Component {
 public:
  static inline eng::Ref<FreeRewards> Instance;

  static constexpr const char* HOURLY_REWARD_KEY = "Next Hourly Reward";
  static constexpr const char* FREE_REWARD_KEY = "Free Reward ";

  int _ClaimRewardIndex = 0;
  bool _ClaimRewardBool = false;  // a claim is waiting for its video

  std::vector<Rewards> rewards;

  eng::Ref<eng::GameObject> notificationIcon;  // the badge: something can be collected
  eng::Ref<CoinsSpawner> coinsSpawner;         // the scene's coin burst when not set
  eng::Ref<MenuAudio> menuAudio;

  // Hourly reward.
  int hourlyReward = 50;
  Clock hourlyRewardDelay{0, 1, 0, 0};
  eng::Ref<eng::Button> hourlyRewardButton;
  eng::Ref<eng::Text> hourlyRewardText, hourlyRewardLabel;
  eng::Ref<UIShiny> hourlyRewardShiny;
  eng::Ref<eng::GameObject> freeRewardPanel;  // countdowns are written while it shows
  bool hourlyRewardAvailable = false;
  bool anyRewardAvailable = false;
  eng::DateTime nextHourlyRewardDateTime;
  int64_t timeSpan = 0;           // seconds; the last countdown worked out
  std::vector<int> rewardStates;  // the row's states as numbers, as last drawn (for probes)

  // Coins of the bursts that fly to the counter.
  int hourlyBurstCoins = 5;
  int rewardBurstCoins = 10;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Bound to the reward buttons, each with its position in the row.
  void ClaimReward(int index);
  // Bound to the hourly button; no video.
  void HourlyRewardClaim();
  // Pays the reward at _ClaimRewardIndex and puts it to rest.
  void NewClaimReward();

  // For probes and tests: the state of reward i as a number (RewardState), -1 when
  // there is no such reward.
  int RewardStateOf(int index) const;

 private:
  void SetUpHourly(const eng::DateTime& now);
  void SetUpFreeRewards(const eng::DateTime& now);
  void ShowHourlyAvailable();
  void ShowHourlyResting();
  void HourlyCheck(const eng::DateTime& now);
  void FreeRewardsCheck(const eng::DateTime& now);
  void Refresh();
  void RefreshBadge();
  void Draw(const Rewards& reward) const;
  bool PanelShowing() const;
  void Burst(int coins, const eng::Ref<eng::Button>& from);
};

// "hh : mm : ss" of a remaining time, each part at least two digits; the hours are
// whole hours (a rest of a day and a half shows 36).
std::string RewardCountdown(int64_t seconds);

}  // namespace golf
