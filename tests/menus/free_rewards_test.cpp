// The menu's free rewards: the hourly reward on its timer, the row of rewards paid
// for a video that unlock one after the other, what each state shows, and the
// states worked out again from the stored times at every menu start.
#include "menus/free_rewards.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "level/coins_spawner.h"
#include "menus/menu_scene_helper.h"
#include "menus/ui_shiny.h"
#include "persistence/save_keys.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/storage/stored_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "scenes/free_rewards_scene_parts.h"
#include "services/ads_fixture.h"
#include "store/coins_controller.h"

namespace golf {
namespace {

using State = Rewards::RewardState;
using eng::sdk::AdFormat;

constexpr State U = State::READY_AND_UNLOCKED, L = State::READY_AND_LOCKED, C = State::CLAIMED;

class FreeRewardsTest : public testing_ads::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 3, 1, 9, 0, 0));
  }

  // The menu's free rewards as the menu builds them, on a canvas with the coin
  // balance. `tune` changes the authored values before the component starts.
  FreeRewards& Menu(const std::function<void(FreeRewards&)>& tune = {}) {
    eng::Canvas* canvas = eng::ui::CreateCanvas("Canvas");
    eng::GameObject& root = canvas->gameObject();
    root.SetActive(false);
    root.AddComponent<CoinsController>();
    auto* helper = root.AddComponent<MenuSceneHelper>();
    eng::GameObject& seat = eng::ui::CreateRect(root, "Seat", eng::ui::Place::Fill())->gameObject();
    eng::GameObject& counter =
        eng::ui::CreateImage(root, "Counter", eng::ui::Place::Centered({400, 900}, {90, 90}),
                             "icon/coin")
            ->gameObject();
    FreeRewards& rewards = BuildFreeRewards(root, seat, *helper, nullptr);
    burst = PlaceCoinBurst(&counter);
    burst->homingSpeed = 0;  // the coins stay out for the test to count
    if (tune) tune(rewards);
    root.SetActive(true);
    Frames(2);
    return rewards;
  }
  // The menu scene goes and a new one starts (a restart of the game, as far as the
  // panel can tell).
  FreeRewards& Restart(const std::function<void(FreeRewards&)>& tune = {}) {
    if (FreeRewards* old = FreeRewards::Instance.get()) {
      eng::GameObject* canvas = &old->transform().root().gameObject();
      eng::Destroy(canvas);
      Frames(1);
    }
    if (burst) eng::Destroy(&burst->gameObject());
    Frames(1);
    return Menu(tune);
  }
  void Advance(int64_t seconds) {
    eng::Clock::Advance(static_cast<double>(seconds));
    Frames(1);
  }
  static std::vector<State> States(const FreeRewards& f) {
    std::vector<State> out;
    for (const Rewards& r : f.rewards) out.push_back(r.rewardState);
    return out;
  }
  int BurstCoins() const { return burst ? burst->liveCoins() : -1; }
  static int Coins() { return CoinsController::instance ? CoinsController::instance->coins : -1; }
  static std::string StoredFile() {
    std::ifstream in(eng::StoredSettings::FilePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Open(FreeRewards& f) {
    f.freeRewardPanel->SetActive(true);
    Frames(1);
  }
  CoinsSpawner* burst = nullptr;

  // Claims reward i through a video watched to the end.
  void Watch(FreeRewards& f, int i) {
    f.ClaimReward(i);
    Seconds(0.2f);
    ASSERT_NE(OnScreen(), nullptr) << "a rewarded video for reward " << i;
    Screen().Finish();
    Seconds(0.2f);
  }
};

TEST_F(FreeRewardsTest, TheHourlyRewardIsFreeAtFirstAndRestsAnHourAfterAClaim) {
  FreeRewards& f = Menu();
  EXPECT_TRUE(f.hourlyRewardAvailable) << "no stored time: due at once";
  EXPECT_TRUE(f.hourlyRewardButton->GetInteractable());
  EXPECT_EQ(f.hourlyRewardText->text, "50 COLLECT");
  EXPECT_EQ(f.hourlyRewardLabel->text, "Claim your free reward");
  EXPECT_TRUE(f.hourlyRewardShiny->isPlaying());
  EXPECT_TRUE(f.notificationIcon->activeSelf());
  const int before = Coins();

  const eng::DateTime claimedAt = eng::Clock::Now();
  f.HourlyRewardClaim();
  f.HourlyRewardClaim();  // a second press before the button went grey pays nothing
  EXPECT_EQ(Coins(), before + 50);
  EXPECT_EQ(BurstCoins(), 5) << "five coins fly to the counter";
  EXPECT_EQ(SaveKeys::NextHourlyReward.Get(), claimedAt.AddHours(1));
  EXPECT_NE(StoredFile().find("Next Hourly Reward"), std::string::npos)
      << "the claim's time is on disk at once";
  EXPECT_FALSE(f.hourlyRewardAvailable);
  EXPECT_FALSE(f.hourlyRewardButton->GetInteractable());
  EXPECT_EQ(f.hourlyRewardLabel->text, "Next reward in");
  EXPECT_FALSE(f.hourlyRewardShiny->isPlaying());

  // The countdown runs while the panel shows, just under an hour.
  Open(f);
  Advance(1);
  EXPECT_EQ(f.hourlyRewardText->text, "00 : 59 : 59");
  Advance(3600 - 2);
  EXPECT_EQ(f.hourlyRewardText->text, "00 : 00 : 01");
  EXPECT_FALSE(f.hourlyRewardAvailable);
  Advance(1);
  Frames(1);
  EXPECT_TRUE(f.hourlyRewardAvailable);
  EXPECT_TRUE(f.hourlyRewardButton->GetInteractable());
  EXPECT_EQ(f.hourlyRewardText->text, "50 COLLECT");
  EXPECT_TRUE(f.hourlyRewardShiny->isPlaying());
}

// Three rewards authored unlocked, locked, locked, with no stored times.
TEST_F(FreeRewardsTest, TheRowUnlocksOneAfterTheOtherAndFallsBackWhenTheFirstComesDue) {
  FreeRewards& f = Menu([](FreeRewards& r) {
    r.rewards.resize(3);
    r.rewards[0].delay = {0, 0, 10, 0};
    r.rewards[1].delay = {0, 0, 30, 0};
    r.rewards[2].delay = {0, 0, 30, 0};
  });
  EXPECT_EQ(States(f), (std::vector{U, L, L}));
  EXPECT_FALSE(f.rewards[1].button->GetInteractable());
  f._ClaimRewardIndex = 0;
  f.NewClaimReward();
  EXPECT_EQ(States(f), (std::vector{C, L, L}));
  Frames(1);
  EXPECT_EQ(States(f), (std::vector{C, U, L})) << "the next frame unlocks the second";
  EXPECT_EQ(f.rewardStates, (std::vector{2, 0, 1}));
  EXPECT_TRUE(f.anyRewardAvailable);

  // The first comes due again: it is claimable, and the unclaimed second waits again.
  Advance(10 * 60);
  EXPECT_EQ(States(f), (std::vector{U, L, L}));
  // Claimed in order, each one opens the next.
  f._ClaimRewardIndex = 0;
  f.NewClaimReward();
  Frames(1);
  f._ClaimRewardIndex = 1;
  f.NewClaimReward();
  Frames(1);
  EXPECT_EQ(States(f), (std::vector{C, C, U}));
}

TEST_F(FreeRewardsTest, ARewardClaimedWithNoRestIsDueOnTheNextFrame) {
  FreeRewards& f = Menu([](FreeRewards& r) { r.rewards[0].delay = {}; });
  f._ClaimRewardIndex = 0;
  f.NewClaimReward();
  EXPECT_EQ(f.rewards[0].rewardState, C);
  Frames(1);
  EXPECT_EQ(f.rewards[0].rewardState, U);
}

TEST_F(FreeRewardsTest, EachStateShowsItsOwnFace) {
  FreeRewards& f = Menu();
  f._ClaimRewardIndex = 0;
  f.NewClaimReward();
  Frames(1);
  ASSERT_EQ(States(f), (std::vector{C, U, L, L}));
  struct Face {
    int reward;
    bool buttonImage, adImage, buttonText, buttonText2, interactable, shine, lock;
  } faces[] = {
      {0, false, false, false, true, false, false, false},  // claimed: the countdown
      {1, true, true, true, false, true, true, false},      // claimable for a video
      {2, true, false, true, false, false, false, true},    // waiting for the one before
  };
  for (const Face& face : faces) {
    SCOPED_TRACE(face.reward);
    const Rewards& r = f.rewards[face.reward];
    EXPECT_EQ(r.buttonImage->activeSelf(), face.buttonImage);
    EXPECT_EQ(r.adImage->activeSelf(), face.adImage);
    EXPECT_EQ(r.buttonText->gameObject().activeSelf(), face.buttonText);
    EXPECT_EQ(r.buttonText2->gameObject().activeSelf(), face.buttonText2);
    EXPECT_EQ(r.button->GetInteractable(), face.interactable);
    EXPECT_EQ(r.UIShiny->isPlaying(), face.shine);
    EXPECT_EQ(r.lockImage->activeSelf(), face.lock);
    EXPECT_EQ(r.amountText->text, std::to_string(r.amount));
  }
  Open(f);
  Advance(1);
  EXPECT_EQ(f.rewards[0].buttonText2->text, "01 : 59 : 59");
}

// States are not stored: a menu start works them out from the stored times, so a
// resting reward does not become claimable by restarting the game.
TEST_F(FreeRewardsTest, ARestartKeepsClaimedRewardsResting) {
  FreeRewards& first = Menu();
  first.HourlyRewardClaim();
  first._ClaimRewardIndex = 0;
  first.NewClaimReward();
  Frames(1);
  ASSERT_EQ(States(first), (std::vector{C, U, L, L}));

  Advance(20 * 60);
  FreeRewards& second = Restart();
  EXPECT_FALSE(second.hourlyRewardAvailable);
  EXPECT_FALSE(second.hourlyRewardButton->GetInteractable());
  EXPECT_EQ(States(second), (std::vector{C, U, L, L}));
  EXPECT_TRUE(second.notificationIcon->activeSelf()) << "the second reward can be claimed";
  const int coins = Coins();
  second.HourlyRewardClaim();
  EXPECT_EQ(Coins(), coins) << "a resting hourly reward pays nothing";

  // Forty minutes later the hourly reward is due, and two hours after the claim the
  // first reward.
  Advance(40 * 60);
  FreeRewards& third = Restart();
  EXPECT_TRUE(third.hourlyRewardAvailable);
  EXPECT_EQ(States(third), (std::vector{C, U, L, L}));
  Advance(60 * 60);
  EXPECT_EQ(States(third), (std::vector{U, L, L, L}));

  // With nothing claimable the badge goes.
  third.HourlyRewardClaim();
  third._ClaimRewardIndex = 0;
  third.NewClaimReward();
  for (int i = 1; i < 4; ++i) {
    Frames(1);
    third._ClaimRewardIndex = i;
    third.NewClaimReward();
  }
  Frames(1);
  EXPECT_EQ(States(third), (std::vector{C, C, C, C}));
  EXPECT_FALSE(third.notificationIcon->activeSelf());
  EXPECT_FALSE(third.anyRewardAvailable);
}

// A stored time further off than its rest was written before the clock went back:
// it waits one rest from now. Text that is not a time reads as now.
TEST_F(FreeRewardsTest, StoredTimesBeyondTheirRestOrUnreadableAreBounded) {
  const eng::DateTime now = eng::Clock::Now();
  SaveKeys::NextHourlyReward.Set(now.AddDays(365));
  SaveKeys::FreeReward(0).Set(now.AddDays(30));
  SaveKeys::FreeReward(1).Set(now.AddMinutes(30));
  eng::StoredSettings::SetString("Free Reward 2", "tomorrow at noon");
  FreeRewards& f = Menu();
  EXPECT_EQ(SaveKeys::NextHourlyReward.Get(), now.AddHours(1));
  EXPECT_EQ(SaveKeys::FreeReward(0).Get(), now.AddHours(2));
  EXPECT_EQ(SaveKeys::FreeReward(1).Get(), now.AddMinutes(30)) << "within its rest: kept";
  EXPECT_EQ(States(f), (std::vector{C, C, U, L}));
  Open(f);
  Advance(1);
  EXPECT_EQ(f.hourlyRewardText->text, "00 : 59 : 59");
  EXPECT_EQ(f.rewards[0].buttonText2->text, "01 : 59 : 59");
}

TEST_F(FreeRewardsTest, ARowRewardIsPaidOnlyWhenTheVideoIsWatchedToTheEnd) {
  Fill("A", AdFormat::Rewarded, testing_ads::Filled("Harbor Media"));
  Start();
  FreeRewards& f = Menu();
  const int before = Coins();
  const size_t from = EventCount();

  // A locked reward asks for no video.
  f.ClaimReward(1);
  f.ClaimReward(7);
  Seconds(0.2f);
  EXPECT_EQ(OnScreen(), nullptr);

  // Closed early: nothing.
  f.ClaimReward(0);
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  Screen().Close();
  Seconds(1.2f);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(f.rewards[0].rewardState, U);

  EXPECT_EQ(BurstCoins(), 0);
  Watch(f, 0);
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(BurstCoins(), 10) << "ten coins fly from the reward's button";
  EXPECT_EQ(f.rewards[0].rewardState, C);
  EXPECT_EQ(SaveKeys::FreeReward(0).Get().seconds, eng::Clock::Now().AddHours(2).seconds);
  EXPECT_NE(StoredFile().find("Free Reward 0"), std::string::npos);
  const auto events = EventsSince(from);
  EXPECT_TRUE(Contains(events, "rewarded_click"));
  EXPECT_TRUE(Contains(events, "rewarded_showed"));
  EXPECT_TRUE(Contains(events, "rewarded_received"));

  // The next one is claimable now and pays its own amount.
  Seconds(1.f);
  Watch(f, 1);
  EXPECT_EQ(Coins(), before + 100 + 150);
  EXPECT_EQ(States(f), (std::vector{C, C, U, L}));
}

}  // namespace
}  // namespace golf
