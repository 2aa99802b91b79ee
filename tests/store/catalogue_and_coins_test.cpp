/*
 * Tests the store's money and goods: saving the coin balance, advert counts and trail ownership in
 * stored settings, errors from broken kit records, and the catalogue holder with its consistency
 * rules. Coin tests compare a controller's balance with the text stored under "Player Coins".
 * Catalogue tests instantiate the holder's template and read its lists through
 * SO_Reference::instance, while the problem finder is given a small faulty catalogue built by
 * hand.
 */
#include <set>

#include "persistence/coins_save_system.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/storage/stored_settings.h"
#include "store/coins_controller.h"
#include "store/so_reference.h"
#include "support/engine_test.h"

namespace {

using namespace golf;
using eng::StoredSettings;

class StoreTest : public testing_support::EngineTest {
 protected:
  // The balance given here lasts only until a frame runs, because the controller then loads the
  // saved one over it. Tests that need an exact starting balance must therefore act before calling
  // Frames.
  CoinsController& Controller(int coins) {
    auto* c = eng::GameObject::Create("Coins")->AddComponent<CoinsController>();
    c->coins = coins;
    return *c;
  }
  static std::string StoredCoins() { return StoredSettings::GetString("Player Coins"); }
};

// ---- coins ----------------------------------------------------------------------

TEST_F(StoreTest, PurchaseSucceedsUpToTheBalanceAndSavesOnlyWhenPaid) {
  struct Case {
    int price;
    bool paid;
    int left;
    const char* stored;  // what "Player Coins" holds afterwards
  } cases[] = {
      {100, true, 0, R"({"coins":0})"},
      {101, false, 100, R"({"coins":77})"},  // nothing saved: the old text stays
      {0, true, 100, R"({"coins":100})"},    // saves the unchanged balance
      {1, true, 99, R"({"coins":99})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    // No case ends with a balance of 77, so finding it afterwards can only mean that nothing was
    // saved. It also shows that the free purchase really wrote its unchanged 100.
    StoredSettings::SetString("Player Coins", R"({"coins":77})");
    CoinsController& coins = Controller(100);
    EXPECT_EQ(coins.MakePurchase(c.price), c.paid);
    EXPECT_EQ(coins.coins, c.left);
    EXPECT_EQ(StoredCoins(), c.stored);
    // A paid purchase must be flushed as well as set, so that the coins and the goods cannot part
    // ways if the game stops.
    if (c.paid) {
      EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
    }
  }
}

TEST_F(StoreTest, RewardsAreSavedAtOnceAndTheBalanceNeverWraps) {
  CoinsController& coins = Controller(500);
  coins.RewardCoins(250);
  EXPECT_EQ(coins.coins, 750);
  EXPECT_EQ(StoredCoins(), R"({"coins":750})");
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());

  // Five below the limit, so adding 100 would overflow an int. The reward has to stop at the
  // maximum instead of turning into a negative balance.
  coins.coins = std::numeric_limits<int>::max() - 5;
  coins.RewardCoins(100);
  EXPECT_EQ(coins.coins, std::numeric_limits<int>::max());
}

TEST_F(StoreTest, TheControllerLoadsTheBalanceWhenItStartsAndTheLastOneIsTheInstance) {
  CoinsController& first = Controller(0);
  // The instance is set as soon as the component is added, before the first frame.
  EXPECT_EQ(CoinsController::instance.get(), &first);
  Frames(1);
  EXPECT_EQ(first.coins, 500) << "a fresh installation starts with 500";
  EXPECT_EQ(StoredCoins(), R"({"coins":500})");

  // Saved while the first controller still holds 500, so 1234 in the second one must come from
  // storage and not from its predecessor.
  CoinsSaveSystem::SaveCoins(1234);
  CoinsController& second = Controller(0);
  EXPECT_EQ(CoinsController::instance.get(), &second);
  Frames(1);
  EXPECT_EQ(second.coins, 1234);
  // No coin counter in this scene: nothing to show, nothing fails.
  second.SetCoinValues();
  EXPECT_FALSE(second.menuSceneHelper);
}

// A stand-in for the menu's coin counter, when the real one is not registered.
struct FakeCounter : eng::Component {
  // Static so that the test can read it without a handle to the component. It outlives a single
  // test, which is why the test sets it back to -1, meaning "never called".
  static inline int shown = -1;
  void SetTexts(int coins) { shown = coins; }
};

TEST_F(StoreTest, TheMenuCounterOnTheSameObjectGetsTheBalance) {
  // The counter is reached by its registered type name, so a fake registered under that name can
  // take its place. The registration is static because the registry must still find it if this
  // test runs again in the same process.
  const eng::TypeInfo* type = eng::TypeRegistry::Find("MenuSceneHelper");
  if (!type) {
    static eng::TypeRegistration<FakeCounter> reg(
        "MenuSceneHelper", [](auto& t) { t.Method("SetTexts", &FakeCounter::SetTexts); });
    type = eng::TypeRegistry::Find("MenuSceneHelper");
  }
  // When the real type is part of the program it already owns the name, and the fake would never
  // be called.
  if (type->type != typeid(FakeCounter))
    GTEST_SKIP() << "the real MenuSceneHelper is tested with the menus";
  FakeCounter::shown = -1;
  auto* go = eng::GameObject::Create("Menu Scene Helper");
  go->AddComponent<FakeCounter>();
  auto* coins = go->AddComponent<CoinsController>();
  coins->coins = 900;
  ASSERT_TRUE(coins->MakePurchase(400));
  // 900 less 400: a purchase updates the display by itself. The reward below raises the balance to
  // 550, but the counter shows it only after SetCoinValues.
  EXPECT_EQ(FakeCounter::shown, 500);
  coins->RewardCoins(50);
  EXPECT_EQ(FakeCounter::shown, 500) << "rewards leave the display to the caller";
  coins->SetCoinValues();
  EXPECT_EQ(FakeCounter::shown, 550);
}

// ---- kits and trails ------------------------------------------------------------

TEST_F(StoreTest, AdvertCountsAndTrailOwnershipLiveInStoredSettingsWithoutFlush) {
  auto kit = std::make_shared<Kit>();
  kit->kitCode = "royal";
  EXPECT_EQ(kit->AdsWatched(), 0);
  kit->SetAdsWatched(3);
  EXPECT_EQ(StoredSettings::GetInt("kit_royal_ads"), 3);
  EXPECT_EQ(kit->AdsWatched(), 3);
  // Unlike the coins, an advert count is only set, not flushed, so it reaches the disk when
  // something else saves the settings.
  EXPECT_TRUE(StoredSettings::HasUnsavedChanges());

  auto trail = [](const char* key, bool initial) {
    return Trail::FromJson({{"Name", key}, {"Key", key}, {"Initial", initial}}, "test trail");
  };
  auto initial = trail("classic", true);
  auto bought = trail("comet", false);

  // A stored 0 would mean "not owned" for another trail; it shows that the initial mark outranks
  // the setting.
  StoredSettings::SetInt("trail_classic", 0);
  EXPECT_TRUE(initial->Owned());
  initial->SetOwned(false);
  EXPECT_TRUE(initial->Owned()) << "an initial trail stays owned";
  // The default of -1 would show if SetOwned had removed the key instead of leaving a 0 there.
  EXPECT_EQ(StoredSettings::GetInt("trail_classic", -1), 0);

  EXPECT_FALSE(bought->Owned());
  EXPECT_EQ(bought->AdsWatched(), 0);
  bought->SetAdsWatched(2);
  EXPECT_EQ(StoredSettings::GetInt("trail_comet_ads"), 2);
  bought->SetOwned(true);
  EXPECT_EQ(StoredSettings::GetInt("trail_comet"), 1);
  EXPECT_TRUE(bought->Owned());
  StoredSettings::SetInt("trail_comet", 2);
  EXPECT_FALSE(bought->Owned()) << "only 1 counts as owned";
}

TEST_F(StoreTest, BrokenRecordsNameTheirPathAndMember) {
  struct Case {
    nlohmann::json record;
    const char* says;
  } cases[] = {
      {{{"kitCode", "x"}, {"prise", 3}}, "no member 'prise'"},
      {{{"kitCode", "x"}, {"price", "lots"}}, "member 'price'"},
      {{{"clubType", "STICK"}}, "member 'clubType'"},
      {{{"asset", "Trail"}}, "expected a Kit record"},
      {{{"ballMaterial", "Catalogue/Materials/No Such Material"}}, "member 'ballMaterial'"},
  };
  // Every case reuses one path, so the later ones also need AddTemplate to replace the earlier
  // record and a failed load to leave nothing cached.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    eng::Resources::AddTemplate("Test/Broken Kit", c.record);
    try {
      Kit::Load("Test/Broken Kit");
      // Reached only when Load does not throw; without it a record accepted by mistake would pass
      // unnoticed.
      ADD_FAILURE() << "loaded a broken kit";
    } catch (const eng::TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find("Test/Broken Kit"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// ---- the catalogue holder -------------------------------------------------------

TEST_F(StoreTest, TheFirstHolderSurvivesSceneLoadsAndASecondCopyDestroysItself) {
  eng::GameObject* first = eng::Resources::Instantiate(SO_Reference::kTemplatePath);
  ASSERT_TRUE(SO_Reference::instance);
  EXPECT_EQ(&SO_Reference::instance->gameObject(), first);
  // The holder moves itself to the persistent scene while it is being created, which is what lets
  // it outlive a scene load.
  EXPECT_EQ(&first->scene(), &engine->persistentScene());

  // Held by a Ref because the handle turns empty once the object is destroyed, whereas a plain
  // pointer would be left dangling. The frame after it gives the destruction time to happen.
  eng::Ref<eng::GameObject> second = eng::Resources::Instantiate(SO_Reference::kTemplatePath);
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(&SO_Reference::instance->gameObject(), first);
  // Records are shared assets: the holder's kit is the one loaded by path.
  EXPECT_EQ(SO_Reference::instance->kits.front(), Kit::Load("Catalogue/Kits/Classic"));
}

TEST_F(StoreTest, TheGameCatalogueIsCompleteAndConsistent) {
  eng::Resources::Instantiate(SO_Reference::kTemplatePath);
  ASSERT_TRUE(SO_Reference::instance);
  const SO_Reference& cat = *SO_Reference::instance;
  EXPECT_EQ(cat.CatalogueProblems(), std::vector<std::string>{});

  ASSERT_GE(cat.kits.size(), 8u);
  int free = 0;
  std::set<int> multipliers;
  // Shared by kits, trails and coin offers: insert reports false for a name already present, so no
  // two pictures in the whole catalogue may have the same name.
  std::set<std::string> pictures;
  // Kits that must be bought have to be listed in rising order of price and adverts. Free kits do
  // not touch these two values, so they may stand anywhere in the list.
  int lastPrice = -1, lastAds = -1;
  for (const auto& kit : cat.kits) {
    SCOPED_TRACE(kit->kitCode);
    EXPECT_FALSE(kit->name.empty());
    free += kit->isAvailable;
    multipliers.insert(kit->coinMultiplier);
    EXPECT_GE(kit->coinMultiplier, 1);
    EXPECT_LE(kit->coinMultiplier, 3);
    for (float rating : {kit->force, kit->guideline, kit->bounciness, kit->roughness})
      EXPECT_GE(rating, 0.f);
    EXPECT_LE(kit->force, Kit::MAX_FORCE);
    EXPECT_LE(kit->guideline, Kit::MAX_TRAJECTORY);
    if (kit->isAvailable) {
      EXPECT_EQ(kit->price, 0);
      EXPECT_EQ(kit->Ads(), 0);
    } else {
      // Dearer kits cost more in coins and in adverts.
      EXPECT_GT(kit->price, lastPrice);
      EXPECT_GT(kit->Ads(), lastAds);
      EXPECT_GT(kit->Ads(), 0);
      lastPrice = kit->price;
      lastAds = kit->Ads();
    }
    ASSERT_TRUE(kit->clubMaterial);
    ASSERT_TRUE(kit->ballMaterial);
    EXPECT_TRUE(pictures.insert(kit->lockedImage).second);
    EXPECT_TRUE(pictures.insert(kit->unlockedImage).second);
    // Both models are really instantiated, since a path can be well formed and still lead to a
    // model without a mesh or material. Each one is destroyed before the next is made.
    for (const eng::TemplateRef* model : {&kit->clubPrefab, &kit->ballPrefab}) {
      eng::GameObject* go = eng::Resources::Instantiate(model->path);
      const auto renderers = go->GetComponentsInChildren<eng::MeshRenderer>();
      EXPECT_GE(renderers.size(), 1u) << model->path;
      for (auto* r : renderers) EXPECT_TRUE(r->sharedMaterial()) << model->path;
      for (auto* f : go->GetComponentsInChildren<eng::MeshFilter>())
        EXPECT_TRUE(f->sharedMesh() && !f->sharedMesh()->positions.empty())
            << model->path << " " << f->mesh();
      eng::DestroyImmediate(go);
    }
  }
  EXPECT_GE(free, 2);
  // Comparing the whole set asks for each multiplier at least once, on top of the range check in
  // the loop.
  EXPECT_EQ(multipliers, (std::set<int>{1, 2, 3}));

  ASSERT_GE(cat.trails.size(), 6u);
  int initial = 0;
  for (const auto& trail : cat.trails) {
    SCOPED_TRACE(trail->Key());
    initial += trail->Initial();
    // A trail is initial exactly when it costs nothing; with the count below, the catalogue has
    // one free trail and no more.
    EXPECT_EQ(trail->Initial(), trail->Price() == 0);
    EXPECT_TRUE(pictures.insert(trail->Icon()).second);
    EXPECT_TRUE(pictures.insert(trail->Render()).second);
    eng::GameObject* go = eng::Resources::Instantiate(trail->Prefab().path);
    EXPECT_TRUE(go->GetComponentInChildren<eng::TrailRenderer>());
    eng::DestroyImmediate(go);
  }
  EXPECT_EQ(initial, 1);

  ASSERT_GE(cat.coinOffers.size(), 2u);
  EXPECT_TRUE(cat.coinOffers[0]->free);
  EXPECT_EQ(cat.coinOffers[0]->index, 0);
  EXPECT_GT(cat.coinOffers[0]->amount, 0);
  for (const auto& offer : cat.coinOffers) EXPECT_TRUE(pictures.insert(offer->image).second);
}

TEST_F(StoreTest, CatalogueProblemsAreFound) {
  auto* go = eng::GameObject::Create("Catalogue");
  // Inactive, so that the holder's start-up does not run and the lists are judged just as they are
  // filled in here.
  go->SetActive(false);
  auto* cat = go->AddComponent<SO_Reference>();
  auto kit = [](const char* code, int index) {
    auto k = std::make_shared<Kit>();
    k->kitCode = code;
    k->index = index;
    return k;
  };
  // The second kit's index is right but its code is taken. The third breaks two rules at once:
  // index 3 at position 2, and a code that is only a space, which counts as no code.
  cat->kits = {kit("a", 0), kit("a", 1), kit(" ", 3)};
  auto offer = std::make_shared<CoinOffer>();
  // Index 1 at position 0 is enough to break the rule for the first offer.
  offer->index = 1;
  cat->coinOffers = {offer};
  EXPECT_EQ(
      cat->CatalogueProblems(),
      (std::vector<std::string>{"kit code 'a' is used twice",
                                "kit ' ' has index 3 but is at position 2", "kit 2 has no kit code",
                                "the first coin offer must be the free one, with index 0"}));
}

}  // namespace
