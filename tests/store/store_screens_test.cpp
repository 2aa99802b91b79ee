// The store's tabs against the game's own catalogue: the cards' states and equipping,
// the detail panel's bars, buying with coins, unlocking with adverts, flushing a
// purchase in one write, the trail shop's unlock handle and the one-time invitation.
#include <gtest/gtest.h>

#include "menus/menu_manager.h"
#include "persistence/kits_availability.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/storage/stored_settings.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "store/coins_controller.h"
#include "store/kit.h"
#include "store/kit_store.h"
#include "store/so_reference.h"
#include "store/store_cards.h"
#include "store/store_tab.h"
#include "store/trail.h"
#include "store/trail_shop.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using eng::GameObject;
using eng::StoredSettings;
using eng::ui::Place;

// Adds what the store tabs reach through shared state: the catalogue behind SO_Reference::instance
// and one live CoinsController. Tabs are not built here. Each test makes its own, so it can set
// saved values or coins at the point it needs.
class StoreScreensTest : public testing_support::EngineTest {
 protected:
  // The base SetUp has to come first: it resets class-wide state and creates the engine that
  // Frames drives.
  void SetUp() override {
    EngineTest::SetUp();
    eng::Resources::Instantiate(SO_Reference::kTemplatePath);
    wallet = GameObject::Create("Canvas")->AddComponent<CoinsController>();
    Frames(1);
  }

  // A card like the store's: glow, picture, name, button (with its label).
  GameObject& Card(const char* name, int pictureChild) {
    // pictureChild is the picture's index among the card's children. With 1, Glow is made first,
    // so the order is Glow 0, Picture 1, Name 2, Button 3. Other values leave Glow out and Picture
    // becomes child 0. The index must match the one given to store_cards::Find.
    GameObject* card = GameObject::Create(name);
    card->SetActive(false);
    card->AddComponent<eng::RectTransform>();
    if (pictureChild == 1) eng::ui::CreateRect(*card, "Glow", Place::Fill());
    eng::ui::CreateImage(*card, "Picture", Place::Fill());
    eng::ui::CreateText(*card, "Name", Place::Fill(), "");
    eng::ui::CreateButton(*card, "Button", Place::Fill(), "", eng::Color::White());
    return *card;
  }

  // The tab stays inactive while its references are filled in, so the store wakes up with its
  // prefab, parent and labels already set. The frame after activation comes before any test reads
  // kitSet.
  KitStore& MakeKitStore() {
    GameObject* tab = GameObject::Create("Kit Tab");
    tab->SetActive(false);
    auto* store = tab->AddComponent<KitStore>();
    store->kitPrefab = &Card("Kit Card", 1);
    store->kitParent = GameObject::Create("Content");
    store->kitParent->AddComponent<eng::RectTransform>();
    store->dKitCode = GameObject::Create("Detail")->AddComponent<KitCodeHolder>();
    store->dKitAds = GameObject::Create("Ads")->AddComponent<eng::Text>();
    store->dKitPrice = GameObject::Create("Price")->AddComponent<eng::Text>();
    // Ten bars for each stat. The bar test reads dSpeedImages[0] to [9], so fewer would index past
    // the end.
    for (int i = 0; i < 10; ++i) {
      store->dSpeedImages.push_back(GameObject::Create("Bar")->AddComponent<eng::Image>());
      store->dAccuracyImages.push_back(GameObject::Create("Bar")->AddComponent<eng::Image>());
    }
    tab->SetActive(true);
    Frames(1);
    return *store;
  }

  // Cards are matched by object name, "Kit " plus the code, and empty entries are skipped. A
  // missing card gives a text that no expected label equals, so the comparison fails readably
  // instead of crashing.
  static std::string Label(const KitStore& store, const std::string& code) {
    for (const auto& card : store.kitSet)
      if (card && card->name == "Kit " + code) return store_cards::Find(*card, 1).label->text;
    return "(no card)";
  }
  // Returns null when no card matches, and the tests use the result at once, so the code asked for
  // must be in the catalogue.
  static eng::Button* CardButton(const KitStore& store, const std::string& code) {
    for (const auto& card : store.kitSet)
      if (card && card->name == "Kit " + code) return store_cards::Find(*card, 1).button;
    return nullptr;
  }

  CoinsController* wallet = nullptr;
};

TEST_F(StoreScreensTest, KitCardsShowTheirStateAndEquippingStoresTheKitsIndex) {
  KitStore& store = MakeKitStore();
  ASSERT_EQ(store.kitSet.size(), SO_Reference::instance->kits.size());
  EXPECT_EQ(Label(store, "classic"), "EQUIPPED");
  EXPECT_EQ(Label(store, "rookie"), "EQUIP");
  EXPECT_EQ(Label(store, "meadow"), "GET NOW");
  // Cards follow the catalogue's order, so meadow is third there. Moving kits around changes this
  // index and the 1 expected for rookie below.
  EXPECT_EQ(store.kitSet[2]->GetComponent<KitCodeHolder>()->kitCode, "meadow");

  CardButton(store, "rookie")->onClick.Invoke();
  // Equipping stores the kit's position, not its code. The saved key and the menu manager's live
  // copy must both change, or the two would disagree until the next load.
  EXPECT_EQ(SaveKeys::SelectedKit.Get(), 1);
  EXPECT_EQ(MenuManager::Ensure().selectedKit, 1);
  Frames(1);
  EXPECT_EQ(Label(store, "rookie"), "EQUIPPED");
  EXPECT_EQ(Label(store, "classic"), "EQUIP");

  // A locked card opens its own kit in the panel, whatever is selected.
  int opened = 0;
  store.BuyButtonClick.AddListener([&] { ++opened; });
  CardButton(store, "sunset")->onClick.Invoke();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(store.dKitCode->kitCode, "sunset");
  // Price and advert count are sunset's own catalogue figures: 900 coins, or 4 adverts with none
  // watched yet.
  EXPECT_EQ(store.dKitPrice->text, "900");
  EXPECT_EQ(store.dKitAds->text, "0 / 4");
}

// One bar stands for 5 points of force, and a tie goes to the even count: 22.5 / 5 = 4.5 lights 4,
// while 27.5 / 5 = 5.5 lights 6. Rounding halves up would give 5 for the first. From five lit bars
// on, the lit ones are green; below that they are yellow.
TEST_F(StoreScreensTest, DetailBarsRoundToEvenAndTurnGreenAtHalf) {
  KitStore& store = MakeKitStore();
  struct Case {
    float force;
    int lit;
    bool green;
  } cases[] = {{25.f, 5, true},  {22.f, 4, false}, {22.5f, 4, false},
               {27.5f, 6, true}, {0.f, 0, false},  {50.f, 10, true}};
  // This is a reference into the kit that BuyButton reads, so each case shows in the panel without
  // rebuilding the tab.
  Kit& kit = *store.FindKit("glacier");
  const float saved = kit.force;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force);
    kit.force = c.force;
    store.BuyButton("glacier");
    for (int i = 0; i < 10; ++i) {
      const eng::Color color = store.dSpeedImages[i]->color;
      const eng::Color want = i >= c.lit ? store_cards::kWhiteBar
                              : c.green  ? store_cards::kGreenBar
                                         : store_cards::kYellowBar;
      EXPECT_EQ(color, want) << "bar " << i;
    }
  }
  // Puts the catalogue's value back after the last case left 50. The loop uses EXPECT, which
  // carries on after a mismatch, so this line is still reached.
  kit.force = saved;
}

TEST_F(StoreScreensTest, BuyingWithExactlyEnoughCoinsLeavesNothingAndOneShortChangesNothing) {
  KitStore& store = MakeKitStore();
  int bought = 0, refused = 0;
  store.PurchaseSuccessful.AddListener([&] { ++bought; });
  store.NotEnoughCoins.AddListener([&] { ++refused; });

  wallet->coins = 899;
  // BuyButton only puts the kit in the panel; DBuyButton pays for the one shown there. The second
  // attempt below needs no new BuyButton because the panel still holds sunset.
  store.BuyButton("sunset");
  store.DBuyButton();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(wallet->coins, 899);
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("sunset"));

  wallet->coins = 900;
  store.DBuyButton();
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(wallet->coins, 0);
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("sunset"));
  // The literal key and JSON text pin the saved form of the wallet, so a change to either shows up
  // here.
  EXPECT_EQ(StoredSettings::GetString("Player Coins"), R"({"coins":0})");
  // Nothing may be left pending: the lower balance and the new kit are both flushed by the time
  // the purchase returns.
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());

  // Pressing again on an owned kit takes nothing more.
  wallet->coins = 50;
  store.DBuyButton();
  EXPECT_EQ(wallet->coins, 50);
}

TEST_F(StoreScreensTest, AdvertsUnlockAKitOnTheLastOneNeededAndAreFlushed) {
  KitStore& store = MakeKitStore();
  int unlocked = 0;
  store.PurchaseSuccessful.AddListener([&] { ++unlocked; });
  // Starting at 2 of 3 makes the next advert the deciding one. It raises the same
  // PurchaseSuccessful event as a purchase with coins.
  SaveKeys::KitAds("meadow").Set(2);  // 3 needed
  store.BuyButton("meadow");
  EXPECT_EQ(store.dKitAds->text, "2 / 3");
  store.AdWatched("meadow");
  EXPECT_EQ(unlocked, 1);
  EXPECT_EQ(store.dKitAds->text, "3 / 3");
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("meadow"));
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());

  // An advert that is not the last one needed only counts.
  store.AdWatched("sunset");
  // The panel still shows meadow here. AdWatched goes by the code it is given, so sunset's count
  // rises from 0 to 1, short of its 4.
  EXPECT_EQ(SaveKeys::KitAds("sunset").Get(), 1);
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("sunset"));
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
}

TEST_F(StoreScreensTest, WritesInsideABatchReachTheDiskInOneFlushAtItsEnd) {
  // Starts with nothing pending, so HasUnsavedChanges reports only the writes made below.
  StoredSettings::Save();
  {
    SaveBatch outer;
    SaveKeys::PlayerCoins.Set(R"({"coins":12})");
    {
      // Neither the explicit Flush nor the end of this inner scope may write while the outer batch
      // is open. The single flush belongs to the outer batch's end, so the braces are part of the
      // test.
      SaveBatch inner;
      SaveKeys::TrailOwned("ember").Set(1);
      SaveBatch::Flush();
    }
    EXPECT_TRUE(StoredSettings::HasUnsavedChanges()) << "the outer batch is still open";
  }
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
  // Drops the values held in memory so the reads below come from disk. Without this they would
  // pass even if nothing had been written.
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(SaveKeys::TrailOwned("ember").Get(), 1);
  EXPECT_EQ(SaveKeys::PlayerCoins.Get(), R"({"coins":12})");
}

TEST_F(StoreScreensTest, TrailUnlockReachesOnlyALiveShop) {
  GameObject* tab = GameObject::Create("Trail Tab");
  auto* shop = tab->AddComponent<TrailShop>();
  int heard = 0;
  shop->_onPurchaseSuccess.AddListener([&] { ++heard; });
  // Unlock is static and has to find the shop itself, so the shop gets a frame to start first. The
  // frame after Destroy likewise lets the removal finish.
  Frames(1);
  TrailShop::Unlock("ember");
  EXPECT_EQ(heard, 1);
  eng::Destroy(tab);
  Frames(1);
  TrailShop::Unlock("ocean");  // no shop now: the unlock is kept, nobody is called
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(SaveKeys::TrailOwned("ocean").Get(), 1);
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
}

TEST_F(StoreScreensTest, TrailAdvertsCountAndUnlockWithTheTrailTheyWereFor) {
  GameObject* tab = GameObject::Create("Trail Tab");
  auto* shop = tab->AddComponent<TrailShop>();
  shop->_adsText = GameObject::Create("Ads")->AddComponent<eng::Text>();
  Frames(1);
  std::shared_ptr<Trail> ember;
  for (const auto& t : SO_Reference::instance->trails)
    if (t->Key() == "ember") ember = t;
  // The null check comes first, so a missing trail stops the test before Ads() is called on it.
  // Needing exactly 2 adverts is what makes the first one count and the second unlock.
  ASSERT_TRUE(ember && ember->Ads() == 2);
  shop->_currentTrail = ember;
  shop->AdWatched(ember);
  EXPECT_FALSE(ember->Owned());
  EXPECT_EQ(shop->_adsText->text, "1 / 2");
  shop->AdWatched(ember);
  EXPECT_TRUE(ember->Owned());
  EXPECT_EQ(shop->_adsText->text, "2 / 2");
}

TEST_F(StoreScreensTest, TheInvitationShowsOnceAndTheForcedTabLandsOnTrailsOnce) {
  GameObject* invite = GameObject::Create("Trail Invitation");
  invite->SetActive(false);
  auto* popUp = invite->AddComponent<TrailPopUp>();
  popUp->Show();
  EXPECT_TRUE(invite->activeSelf());
  EXPECT_EQ(SaveKeys::TrailPopUpped.Get(), 1);

  GameObject* again = GameObject::Create("Trail Invitation 2");
  again->SetActive(false);
  // A Ref turns false once its object is destroyed, where the raw pointer would dangle. The flag
  // saved by the first Show is what makes this second one remove itself.
  eng::Ref<GameObject> second = again;
  again->AddComponent<TrailPopUp>()->Show();
  Frames(1);
  EXPECT_FALSE(second) << "shown before: it removes itself";

  auto* tabs = GameObject::Create("Store Screen")->AddComponent<StoreTab>();
  std::string landed;
  tabs->OnShopSelected.AddListener([&] { landed += "shop "; });
  tabs->OnTrailSelected.AddListener([&] { landed += "trail "; });
  tabs->ForceTabTrail();
  tabs->SetTabShop();
  tabs->SetTabShop();
  // Order and count both matter: three calls raise two events, trail first, so the forced landing
  // is used up before the last SetTabShop.
  EXPECT_EQ(landed, "trail shop ");
}

}  // namespace
}  // namespace golf
