// The ad buttons: network A's follow whether the network can serve and can load and
// show on the press; network C's rewarded button follows the video's availability
// and hands out the reward.
#include "services/ads/ad_buttons.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/ui/selectable.h"
#include "services/ads/ads_loading.h"

namespace golf::testing_ads {
namespace {

using AdButtonsTest = AdsTest;

// The object is inactive while the components are added and configure runs, and goes active last,
// so anything the button does on becoming active sees the configured fields. eng::Button is added
// before B because the tests reach it through B's _button. The returned pointer is owned by the
// engine's object, not by the caller.
template <class B>
B* MakeButton(const char* name, std::function<void(B&)> configure) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->SetActive(false);
  go->AddComponent<eng::Button>();
  B* b = go->AddComponent<B>();
  configure(*b);
  go->SetActive(true);
  return b;
}

TEST_F(AdButtonsTest, InstantRewardedButtonLoadsShowsAndRewards) {
  Fill("A", AdFormat::Rewarded, Filled("Harbor Media"));
  BuildAdServices();
  int rewards = 0;
  auto* button = MakeButton<RewardedAdButton>("Rewarded Button", [&rewards](RewardedAdButton& b) {
    // The index counts from zero: 1 picks the second unit, which is why the request below must
    // name "a-rewarded-2".
    b._adIndex = 1;
    b._loadingType = LoadingTypes::Instant;
    b._onRewardGranted.AddListener([&rewards] { ++rewards; });
  });
  Frames(1);
  EXPECT_FALSE(button->_button->interactable) << "network A is not up yet";
  Seconds(3.f);
  EXPECT_TRUE(button->_button->interactable);
  // Requests made while the network was starting are counted first, so that the check after the
  // press sees exactly one more, the load caused by the press itself.
  const size_t before = RequestsFor("A", AdFormat::Rewarded).size();
  button->_button->Press();
  EXPECT_TRUE(AdsLoading::Main->_isDisplayingWait);
  Seconds(0.3f);
  EXPECT_EQ(RequestsFor("A", AdFormat::Rewarded).size(), before + 1);
  EXPECT_EQ(RequestsFor("A", AdFormat::Rewarded).back().unit, "a-rewarded-2");
  ASSERT_NE(OnScreen(), nullptr);
  Screen().Finish();
  Seconds(0.2f);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(AdsLoading::Main->_isDisplayingWait);
}

TEST_F(AdButtonsTest, NetworkCRewardedButtonFollowsAvailabilityAndRewards) {
  Fill("C", AdFormat::Rewarded, Filled("Cove"));
  BuildAdServices();
  int rewards = 0;
  auto* button =
      MakeButton<network_c::RewardedButton>("C Button", [&rewards](network_c::RewardedButton& b) {
        // The three names are free text handed to the button. The loop at the end looks for the
        // same strings in the event log, so both places must change together.
        b._buttonClickEvent = "c_reward_click";
        b._buttonClickOnlineEvent = "c_reward_click_online";
        b._adRewardEvent = "c_reward_earned";
        b._reward.AddListener([&rewards] { ++rewards; });
      });
  EXPECT_FALSE(button->_button->interactable);
  Seconds(3.f);
  ASSERT_TRUE(button->_button->interactable);
  button->Click();
  Seconds(0.2f);
  EXPECT_FALSE(button->_button->interactable) << "the video on screen is no longer available";
  Screen().Finish();
  // The wait covers two things: the reward callback and the load of the next video, without which
  // the button would still be off.
  Seconds(0.3f);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(button->_button->interactable) << "the next video loads by itself";
  for (const char* e : {"c_reward_click", "c_reward_click_online", "c_reward_earned"})
    EXPECT_TRUE(Contains(Events(), e)) << e;
}

}  // namespace
}  // namespace golf::testing_ads
