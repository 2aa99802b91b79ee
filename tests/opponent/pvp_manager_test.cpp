// The stake and the payouts of a match on the result panel: the stake is taken once and
// never lost to a dropped connection, a short balance stops before the pot fills, and
// the doubling advert pays once.
#include "opponent/pvp_manager.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "store/coins_controller.h"
#include "support/engine_test.h"

namespace golf {
namespace {

class PvPManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    coins = scene().CreateGameObject("Coins")->AddComponent<CoinsController>();
    coins->coins = 200;
    manager = scene().CreateGameObject("Match Result")->AddComponent<PvP_Manager>();
    manager->_coins = 75;
    manager->_coinsDuration = 0.f;
    manager->_onNotEnoughCoins.AddListener([this] { ++notEnough; });
    manager->_onConnectionFailed.AddListener([this] { ++connectionFailed; });
  }
  CoinsController* coins = nullptr;
  PvP_Manager* manager = nullptr;
  int notEnough = 0, connectionFailed = 0;
};

TEST_F(PvPManagerTest, BalanceAfterEachResult) {
  struct Case {
    PvP_Manager::Result result;
    bool doubled;
    int balance;
  };
  // 200 - 37 staked, then: win +75 (doubled +75 more), draw +37 (+37), loss 0 (+37 back).
  const Case cases[] = {
      {PvP_Manager::Result::Win, false, 238},  {PvP_Manager::Result::Win, true, 313},
      {PvP_Manager::Result::Draw, false, 200}, {PvP_Manager::Result::Draw, true, 237},
      {PvP_Manager::Result::Lose, false, 163}, {PvP_Manager::Result::Lose, true, 200}};
  for (const Case& c : cases) {
    coins->coins = 200;
    PvP_Manager* m = scene().CreateGameObject("Panel")->AddComponent<PvP_Manager>();
    m->_coins = 75;
    m->_coinsDuration = 0.f;
    m->OpponentReady();
    ASSERT_EQ(coins->coins, 163);
    m->GameEnd(static_cast<int>(c.result));
    if (c.doubled) {
      m->RewardX2();
      m->RewardX2();  // a second grant pays nothing
    }
    m->Reward();  // and the result pays once
    EXPECT_EQ(coins->coins, c.balance)
        << static_cast<int>(c.result) << (c.doubled ? " doubled" : "");
  }
}

TEST_F(PvPManagerTest, ShortBalanceStopsBeforeTheStakeIsTaken) {
  coins->coins = 36;  // below 75 / 2
  manager->OpponentReady();
  EXPECT_EQ(notEnough, 1);
  EXPECT_EQ(coins->coins, 36);
  EXPECT_EQ(PvP_Manager::stakeHeld, 0);
}

TEST_F(PvPManagerTest, ADroppedConnectionHandsTheStakeBack) {
  manager->OpponentReady();
  EXPECT_EQ(coins->coins, 163);
  manager->ConnectionLost();
  EXPECT_EQ(connectionFailed, 1);
  EXPECT_EQ(coins->coins, 200);
  manager->ConnectionLost();  // nothing more to hand back
  EXPECT_EQ(coins->coins, 200);
}

// After the doubling advert the pot counter ends on what the player took home in all:
// twice the pot for a win, twice the stake for a draw, the stake won back on a loss.
TEST_F(PvPManagerTest, ThePotCounterEndsOnTheDoubledTakings) {
  const struct {
    PvP_Manager::Result result;
    const char* before;
    const char* after;
  } kCases[] = {{PvP_Manager::Result::Win, "75", "150"},
                {PvP_Manager::Result::Draw, "37", "74"},
                {PvP_Manager::Result::Lose, "0", "37"}};
  for (const auto& c : kCases) {
    eng::GameObject* panel = scene().CreateGameObject("Panel");
    auto* m = panel->AddComponent<PvP_Manager>();
    m->_coins = 75;
    m->_coinsDuration = 0.2f;
    m->_coinsText = scene().CreateGameObject("Pot", &panel->transform())->AddComponent<eng::Text>();
    m->OpponentReady();
    m->GameEnd(static_cast<int>(c.result));
    Frames(30);
    EXPECT_EQ(m->_coinsText->text, c.before) << static_cast<int>(c.result);
    m->RewardX2();
    Frames(30);
    EXPECT_EQ(m->_coinsText->text, c.after) << static_cast<int>(c.result);
  }
}

// The opponent found in the lobby never wears the player's own face.
TEST_F(PvPManagerTest, TheOpponentNeverWearsThePlayersAvatar) {
  manager->_avatars = {"a", "b", "c", "d"};
  manager->_minSearchDuration = manager->_maxSearchDuration = 1.f;
  for (int player = 0; player < 4; ++player) {
    manager->SetPlayerAvatarIndex(player);
    int found = 0;
    manager->_onOpponentFound.RemoveAllListeners();
    manager->_onOpponentFound.AddListener([&found] { ++found; });
    manager->FindOpponent();
    for (int frame = 0; frame < 90 && found == 0; ++frame) {
      Frames(1);
      EXPECT_NE(PvP_Manager::_opponentAvatarIndex, player);
      EXPECT_GE(PvP_Manager::_opponentAvatarIndex, 0);
      EXPECT_LT(PvP_Manager::_opponentAvatarIndex, 4);
    }
    EXPECT_EQ(found, 1) << "the search ends with an opponent";
  }
}

}  // namespace
}  // namespace golf
