// The lobby's smaller parts: the one-time invitation, the coin offers shown when the
// stake is short, and a stake handed back when the player leaves the lobby.
#include <gtest/gtest.h>

#include <memory>

#include "opponent/pvp_coins.h"
#include "opponent/pvp_manager.h"
#include "opponent/pvp_pop_up.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "store/coins_controller.h"
#include "store/so_reference.h"
#include "support/engine_test.h"

namespace golf {
namespace {

// Each test starts with a balance of 200 coins in the scene, because the invitation and the lobby
// both act on the player's balance; a test that needs another amount overwrites it.
class LobbyPartsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    coins = scene().CreateGameObject("Coins")->AddComponent<CoinsController>();
    coins->coins = 200;
  }
  CoinsController* coins = nullptr;
};

TEST_F(LobbyPartsTest, InvitationShowsOnceInTheGamesLifeAndOnlyWithTheStake) {
  struct Case {
    const char* what;
    int shownBefore;
    int balance;
    bool shown;
  };
  // The stake is 50, so 50 coins are just enough and 49 are not. The middle row has plenty of
  // coins, so only the saved flag can refuse it.
  const Case cases[] = {
      {"first time, enough coins", 0, 50, true},
      {"shown in an earlier run", 1, 500, false},
      {"one coin short", 0, 49, false},
  };
  for (const Case& c : cases) {
    // The flag outlives a case: the first one leaves it at 1, which would refuse the third for the
    // wrong reason if it were not set again here.
    SaveKeys::PvpPopUpped.Set(c.shownBefore);
    coins->coins = c.balance;
    eng::GameObject* go = scene().CreateGameObject("Invitation");
    auto* popUp = go->AddComponent<PvP_PopUp>();
    popUp->_betAmount = 50;
    // Switched off first, so that finding it active afterwards proves Show did it.
    go->SetActive(false);
    const eng::Ref<eng::GameObject> ref(go);  // taken first: a refused one is destroyed
    popUp->Show();
    Frames(1);
    EXPECT_EQ(ref && ref->activeSelf(), c.shown) << c.what;
    EXPECT_EQ(bool(ref), c.shown) << c.what << ": a refused invitation is destroyed";
    // A refusal for want of coins leaves the flag at 0, so the invitation can still appear once
    // the player has the stake.
    EXPECT_EQ(SaveKeys::PvpPopUpped.Get(), c.shown ? 1 : c.shownBefore) << c.what;
  }
}

TEST_F(LobbyPartsTest, CoinOffersListTheCatalogueAndThePaidOnesLeadToTheStore) {
  auto* catalogue = scene().CreateGameObject("Catalogue")->AddComponent<SO_Reference>();
  auto offer = [](const char* name, int amount, bool free, int index) {
    auto o = std::make_shared<CoinOffer>();
    o->name = name;
    o->amount = amount;
    o->free = free;
    o->index = index;
    return o;
  };
  catalogue->coinOffers = {offer("Free Coins", 100, true, 0), offer("Pouch", 1000, false, 1),
                           offer("Sack", 2500, false, 2)};
  // The catalogue is reached through this static, so it has to be set before the frame that builds
  // the list.
  SO_Reference::instance = catalogue;

  eng::GameObject* list = scene().CreateGameObject("List");
  eng::GameObject* entry = scene().CreateGameObject("Entry");
  eng::ui::CreateText(*entry, "Name", eng::ui::Place::Fill(), "");
  eng::ui::CreateText(*entry, "Amount", eng::ui::Place::Fill(), "");
  eng::Button* button =
      eng::ui::CreateButton(*entry, "Button", eng::ui::Place::Fill(), "GET", eng::Color::White());
  eng::ui::CreateRect(button->gameObject(), "Free Mark", eng::ui::Place::Fill());
  // The template stays inactive; its child names matter, since the copies are searched by the same
  // paths below.
  entry->SetActive(false);
  auto* offers = scene().CreateGameObject("Offers")->AddComponent<PvP_Coins>();
  offers->_offerPrefab = entry;
  offers->_coinsParent = list;
  // The list is built during this frame without a call from the test, which is why the prefab and
  // the parent are assigned before it.
  Frames(1);
  ASSERT_EQ(offers->shownOffers, 3);
  ASSERT_EQ(list->transform().childCount(), 3);
  const char* names[] = {"Free Coins", "Pouch", "Sack"};
  const char* amounts[] = {"+100", "+1,000", "+2,500"};
  for (size_t i = 0; i < 3; ++i) {
    eng::GameObject& e = list->transform().GetChild(int(i))->gameObject();
    EXPECT_EQ(e.transform().Find("Name")->gameObject().GetComponent<eng::Text>()->text, names[i]);
    EXPECT_EQ(e.transform().Find("Amount")->gameObject().GetComponent<eng::Text>()->text,
              amounts[i]);
    EXPECT_EQ(e.transform().Find("Button/Free Mark")->gameObject().activeSelf(), i == 0);
  }
  int toStore = 0;
  offers->_onStoreOffer.AddListener([&toStore] { ++toStore; });
  // Every button is pressed once: the free offer at index 0 must not raise the store event, while
  // indexes 1 and 2 each do.
  for (int i = 0; i < 3; ++i)
    list->transform()
        .GetChild(i)
        ->Find("Button")
        ->gameObject()
        .GetComponent<eng::Button>()
        ->onClick.Invoke();
  EXPECT_EQ(toStore, 2) << "the two paid offers, not the free one";
  // Built again (the catalogue may change), the list does not grow.
  offers->BuildList();
  // The frame lets entries dropped by the rebuild go before the count; simply appending would give
  // 6.
  Frames(1);
  EXPECT_EQ(list->transform().childCount(), 3);
}

// The stake is half the pot of 100, so the balance goes 200, 150 and back to 200.
TEST_F(LobbyPartsTest, LeavingTheLobbyWithTheStakeInThePotHandsItBack) {
  auto* lobby = scene().CreateGameObject("Lobby")->AddComponent<PvP_Manager>();
  lobby->_coins = 100;
  lobby->_coinsDuration = 0.f;
  lobby->OpponentReady();
  ASSERT_EQ(coins->coins, 150);
  lobby->CallOff();
  EXPECT_EQ(coins->coins, 200);
  // The held stake is static and outlives a single lobby, so it must return to 0; a second payment
  // would show as 250 below.
  EXPECT_EQ(PvP_Manager::stakeHeld, 0);
  lobby->CallOff();  // nothing more to hand back
  EXPECT_EQ(coins->coins, 200);
}

}  // namespace
}  // namespace golf
