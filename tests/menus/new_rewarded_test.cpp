// The in-level offers on the real in-game interface, paid by real rewarded ads of
// the test ad world: which levels carry them, the allowance a level starts with,
// the cycling pictures, and what each offer grants.
#include "menus/new_rewarded.h"

#include <gtest/gtest.h>

#include "ball/heads_up_display.h"
#include "ball/kit_set_up.h"
#include "ball/player_controller.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "menus/in_game_panels.h"
#include "menus/menu_controller.h"
#include "menus/menu_manager.h"
#include "menus/periodic_event.h"
#include "persistence/save_keys.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/storage/stored_settings.h"
#include "services/ads_fixture.h"
#include "store/kit.h"
#include "store/so_reference.h"

namespace golf {
namespace {

using Type = LevelType::Type;
using testing_ads::Filled;

// Both rules are plain functions of their arguments, so they are checked here without building a
// level.
TEST(NewRewardedRules, AllowanceFloorAndTheNextOfferPastTheEquippedOne) {
  struct Allowance {
    int allowed, decrement, starts;
  };
  // The decrement is subtracted but leaves at least one shot: 5 - 2 = 3, while 3 - 3 and 2 - 9
  // both give 1. A zero or negative decrement changes nothing, so 4 stays 4, and an allowance of 0
  // stays 0 instead of being raised to 1.
  for (const Allowance c :
       {Allowance{5, 2, 3}, Allowance{3, 3, 1}, Allowance{2, 9, 1}, Allowance{1, 1, 1},
        Allowance{4, 0, 4}, Allowance{4, -2, 4}, Allowance{0, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.allowed << " - " << c.decrement);
    EXPECT_EQ(NewRewarded::ReducedAllowance(c.allowed, c.decrement), c.starts);
  }
  struct Next {
    int position, count, equipped, offered;
  };
  // A position past the end wraps to 0 and the equipped entry is stepped over. With 4 offers,
  // position 2 with 2 equipped gives 3, position 3 with 3 equipped wraps to 0, and position 4 with
  // 0 equipped wraps and then steps on to 1. A single offer is returned even when it is equipped,
  // an empty list gives 0, and position -1 with 0 equipped gives 1.
  for (const Next c : {Next{0, 4, 2, 0}, Next{2, 4, 2, 3}, Next{3, 4, 3, 0}, Next{4, 4, 0, 1},
                       Next{4, 4, 1, 0}, Next{0, 1, 0, 0}, Next{5, 0, 0, 0}, Next{-1, 3, 0, 1}}) {
    SCOPED_TRACE(testing::Message()
                 << c.position << " of " << c.count << ", equipped " << c.equipped);
    EXPECT_EQ(NewRewarded::NextOffer(c.position, c.count, c.equipped), c.offered);
  }
}

// Builds a level by hand on top of the ad world. A test that wants an ad calls Fill() and then
// Start() before BuildLevel(). The level type and the tutorial flag are static, so they are reset
// both before and after each test to keep one test's choice out of the next.
class NewRewardedTest : public testing_ads::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The builder does nothing, so loading this scene gives an empty one that BuildLevel() fills.
    eng::SceneManager::RegisterBuildScene(scenes::kGame, "Game", [](eng::Scene&) {});
    LevelType::type = Type::NORMAL;
    Tutorial::IsTutorial = false;
  }
  void TearDown() override {
    LevelType::type = Type::NORMAL;
    Tutorial::IsTutorial = false;
    AdsTest::TearDown();
  }

  // The catalogue, the ball (with its default model and a heads-up display holding
  // `allowed` shots), the level controller and the in-game interface.
  void BuildLevel(int allowed, int decrement = 0) {
    // Instantiating the template is what sets `SO_Reference::instance`, the catalogue that the
    // tests look kits up in.
    eng::Resources::Instantiate(SO_Reference::kTemplatePath);
    ASSERT_TRUE(SO_Reference::instance);
    eng::GameObject* ball = eng::Resources::Instantiate("Player/Player");
    // The ball and the holder stay inactive until their values are in place. The allowance and the
    // decrement are used as the level starts, so setting them after activation would be too late.
    ball->SetActive(false);
    hud = ball->GetComponent<HeadsUpDisplay>();
    ASSERT_NE(hud, nullptr);
    hud->shotsAllowed = allowed;
    eng::GameObject* holder = eng::GameObject::Create(objects::kGameManager);
    holder->SetActive(false);
    gm = holder->AddComponent<GameManager>();
    holder->AddComponent<MenuController>()->gameManager = gm;
    BuildInGamePanels(*gm);
    // `newRewarded` is filled in by BuildInGamePanels(), so it can be read only after that call.
    offers = gm->newRewarded.get();
    ASSERT_NE(offers, nullptr);
    offers->_shotsDecrement = decrement;
    // Short times, so that the pictures change within the second or so that a test plays.
    offers->_displayDuration = 1.f;
    offers->_transitionDuration = 0.2f;
    ball->SetActive(true);
    holder->SetActive(true);
  }

  // Returns the shared material itself, so that a test can compare its address with that of a
  // kit's material in the catalogue.
  const eng::Material* BallMaterial() const {
    eng::Transform* gfx = eng::GameObject::Find(objects::kPlayer)->transform().Find("GFx");
    return gfx->gameObject().GetComponent<eng::MeshRenderer>()->sharedMaterial().get();
  }

  // Presses an offer and watches its ad to the end.
  void WatchAdFor(void (NewRewarded::*offer)()) {
    (offers->*offer)();
    // The pause before the check lets the ad load and open; the one after Finish() lets the reward
    // reach the offer. Without a filled network no ad appears and the check in between fails.
    Seconds(0.3f);
    ASSERT_NE(OnScreen(), nullptr) << "a rewarded ad is up";
    Screen().Finish();
    Seconds(0.3f);
  }

  HeadsUpDisplay* hud = nullptr;
  GameManager* gm = nullptr;
  NewRewarded* offers = nullptr;
};

TEST_F(NewRewardedTest, OnlyNormalLevelsLoseShotsAndShowCyclingOffers) {
  struct Case {
    Type type;
    bool tutorial;
    bool offers;
  };
  for (const Case c : {Case{Type::NORMAL, false, true}, Case{Type::LUCKY_SHOT, false, false},
                       Case{Type::MINI_GAME, false, false}, Case{Type::PVP, false, false},
                       Case{Type::NORMAL, true, false}}) {
    SCOPED_TRACE(testing::Message() << LevelTypeName(c.type) << " tutorial " << c.tutorial);
    // Clears away the objects of the case before. BuildLevel() then points `hud`, `gm` and
    // `offers` at the new ones. The type and the tutorial flag are set ahead of it because the
    // level reads them as it starts.
    eng::SceneManager::LoadSceneImmediate(scenes::kGame);  // a fresh, empty level
    LevelType::type = c.type;
    Tutorial::IsTutorial = c.tutorial;
    BuildLevel(5, 2);
    Seconds(1.f);
    // A normal level starts with 5 - 2 = 3 shots; the others keep all 5.
    EXPECT_EQ(hud->shotsAllowed, c.offers ? 3 : 5);
    EXPECT_FALSE(offers->_kitButton->activeSelf()) << "not during the opening flight";
    // Taken during the opening flight, to be compared with the kit on show once the flight is
    // over.
    const int firstKit = offers->_currentKit;
    Seconds(kOpeningFlightSeconds);
    gm->playerActive = true;  // a lucky shot hands the ball over when its play starts
    Seconds(1.f);
    for (auto* button : {&offers->_kitButton, &offers->_trailButton, &offers->_skipButton})
      EXPECT_EQ((*button)->activeSelf(), c.offers) << (*button)->name;
    EXPECT_EQ(offers->_currentKit != firstKit, c.offers) << "the pictures flip on";
    // Called in every case on purpose: on a level without offers these calls must not bring up any
    // button.
    offers->Activation(true);
    offers->ActivateShotsButton(nullptr);
    Seconds(0.5f);
    EXPECT_EQ(offers->_kitButton->activeSelf(), c.offers);
    EXPECT_EQ(offers->_shotsButton->activeSelf(), false) << "the ball is not ready";
  }
}

TEST_F(NewRewardedTest, TryKitDressesTheBallInTheKitOnShowWhenPressedForThisLevelOnly) {
  Fill("A", eng::sdk::AdFormat::Rewarded, Filled("Bright Games"));
  Start();
  BuildLevel(4);
  Seconds(kOpeningFlightSeconds + 0.5f);
  // Remembered so that the test can show that the trial leaves the player's stored choice alone.
  const int selected = SaveKeys::SelectedKit.Get();
  ASSERT_NE(offers->_currentKit, MenuManager::Ensure().selectedKit)
      << "the equipped kit is not offered";
  // A kit that dresses the default ball in its own material is on show.
  const auto& kits = SO_Reference::instance->kits;
  // The material must differ from the one the ball wears now, or the comparison after the ad would
  // hold without any change. The search starts at 1 and stops at the first match; if there is
  // none, -1 trips the check below.
  int onShow = -1;
  for (int i = 1; i < int(kits.size()) && onShow < 0; ++i)
    if (kits[size_t(i)]->ballType == Kit::BallType::MATERIAL && kits[size_t(i)]->ballMaterial &&
        kits[size_t(i)]->ballMaterial.get() != BallMaterial())
      onShow = i;
  ASSERT_GE(onShow, 0);
  offers->_currentKit = onShow;
  const size_t before = EventCount();
  // Pressed directly and not through WatchAdFor(), because the kit on show has to change between
  // the press and the end of the ad.
  offers->TryKit();
  // The pictures flip on while the ad loads; the kit pressed for is still the one paid.
  offers->_currentKit = (onShow + 1) % int(SO_Reference::instance->kits.size());
  Seconds(0.3f);
  ASSERT_NE(OnScreen(), nullptr);
  Screen().Finish();
  Seconds(0.3f);
  EXPECT_EQ(BallMaterial(), kits[size_t(onShow)]->ballMaterial.get());
  EXPECT_TRUE(offers->_kitTaken);
  EXPECT_FALSE(offers->_kitButton->activeSelf());
  EXPECT_EQ(SaveKeys::SelectedKit.Get(), selected) << "nothing is stored";
  // Looks at events logged from the press onwards. Each name must be present; their order is not
  // checked.
  const auto events = EventsSince(before);
  for (const char* e : {"try_kit_rewarded_click", "try_kit_rewarded_click_online", "rewarded_click",
                        "try_kit_rewarded_showed", "rewarded_showed", "try_kit_rewarded_received",
                        "rewarded_received"})
    EXPECT_TRUE(Contains(events, e)) << e;
  // A taken offer stays away when the level's panels close again.
  offers->Activation(false);
  offers->Activation(true);
  EXPECT_FALSE(offers->_kitButton->activeSelf());
  // Taking the kit uses up the kit offer alone, so the trail offer comes back with the panels.
  EXPECT_TRUE(offers->_trailButton->activeSelf());
}

TEST_F(NewRewardedTest, ExtraShotsRaiseTheAllowanceAndSwapTheButtonForSkip) {
  Fill("A", eng::sdk::AdFormat::Rewarded, Filled("Bright Games"));
  Start();
  BuildLevel(5);
  // The level is already running here, so this amount counts when the offer is paid and not when
  // the level starts.
  offers->_extraShots = 3;
  Seconds(kOpeningFlightSeconds + 0.5f);
  // Sets the scene by hand: the shots button stands in the place of the skip button, and the
  // last-shot text has already been displayed. The reward has to turn all of this round.
  offers->_skipButton->SetActive(false);
  offers->_shotsButton->SetActive(true);
  gm->lastShotTextDisplayed = true;
  WatchAdFor(&NewRewarded::ExtraShots);
  // 5 + 3 = 8, as BuildLevel() was given no decrement.
  EXPECT_EQ(hud->shotsAllowed, 8);
  // Cleared because, with three more shots in hand, the shot that was announced as the last no
  // longer is.
  EXPECT_FALSE(gm->lastShotTextDisplayed);
  EXPECT_FALSE(offers->_shotsButton->activeSelf());
  EXPECT_TRUE(offers->_skipButton->activeSelf());
  EXPECT_TRUE(offers->_shotsFired);
}

TEST_F(NewRewardedTest, SkipLevelStoresTheNextLevelAtOnceAndMovesOn) {
  Fill("A", eng::sdk::AdFormat::Rewarded, Filled("Bright Games"));
  Start();
  SaveKeys::Level.Set(14);
  // Saved here so that no change is pending beforehand. The check for unsaved changes below then
  // speaks of the reward's own write.
  eng::StoredSettings::Save();
  BuildLevel(4);
  Seconds(kOpeningFlightSeconds + 0.5f);
  WatchAdFor(&NewRewarded::SkipLevel);
  // The stored level goes from 14 to 15, and the menu's selected level must move with it.
  EXPECT_EQ(SaveKeys::Level.Get(), 15);
  EXPECT_FALSE(eng::StoredSettings::HasUnsavedChanges()) << "flushed with the reward";
  EXPECT_EQ(MenuManager::Ensure().selectedLevel, 15);
  EXPECT_EQ(MenuManager::Ensure().selectedMode, 2);
}

TEST_F(NewRewardedTest, AnOfferWithNoAdReadyGrantsNothing) {
  Start();  // every network refuses
  BuildLevel(5);
  offers->_extraShots = 3;
  Seconds(kOpeningFlightSeconds + 0.5f);
  const int kitsShown = offers->_currentKit;
  // All three are pressed in a row with no ad to show. None may pay out, and none may use up its
  // offer: the kit button is still there afterwards.
  offers->TryKit();
  offers->ExtraShots();
  offers->SkipLevel();
  Seconds(1.f);
  EXPECT_EQ(OnScreen(), nullptr);
  EXPECT_EQ(hud->shotsAllowed, 5);
  EXPECT_FALSE(offers->_kitTaken);
  EXPECT_TRUE(offers->_kitButton->activeSelf());
  EXPECT_EQ(SaveKeys::Level.Get(), 1);
  EXPECT_GE(offers->_currentKit, kitsShown);
}

}  // namespace
}  // namespace golf

namespace golf {
namespace {

// Needs the engine's frames and clock but no level and no ads, so it uses the plain engine
// fixture.
class PeriodicEventTest : public testing_support::EngineTest {};

TEST_F(PeriodicEventTest, RaisesAfterTheInitialDelayThenAtItsRateOnGameTime) {
  struct Case {
    float initial, repeat;
    std::vector<int> raisedAtTenths;  // total raises after each tenth of a second
  };
  // The first case raises at 0.25, 0.45 and 0.65 s, so the counts after each tenth are 0, 0, 1, 1,
  // 2, 2, 3, 3. An initial delay of 0 raises within the first tenth. A repeat delay of 0 means a
  // single raise, not one every frame. Apart from that immediate raise, the times fall between two
  // samples, so rounding in the frame times cannot shift a count.
  for (const Case& c :
       {Case{0.25f, 0.2f, {0, 0, 1, 1, 2, 2, 3, 3}}, Case{0.f, 0.45f, {1, 1, 1, 1, 2, 2, 2, 2}},
        Case{0.15f, 0.f, {0, 1, 1, 1, 1, 1, 1, 1}}}) {
    SCOPED_TRACE(testing::Message() << c.initial << " then every " << c.repeat);
    eng::GameObject* go = eng::GameObject::Create("Nudger");
    // Inactive until the delays and the listener are set, because its clock starts on activation.
    go->SetActive(false);
    auto* periodic = go->AddComponent<PeriodicEvent>();
    periodic->_initialDelay = c.initial;
    periodic->_repeatDelay = c.repeat;
    int raised = 0;
    // Holds a reference to `raised`, which lives for one round of the loop; the component is
    // destroyed before that round ends.
    periodic->_action.AddListener([&raised] { ++raised; });
    go->SetActive(true);
    std::vector<int> seen;
    for (size_t i = 0; i < c.raisedAtTenths.size(); ++i) {
      // Six frames of 1/60 s make one tenth of a second, the step of the expected counts.
      Frames(6, 1.f / 60);
      seen.push_back(raised);
    }
    EXPECT_EQ(seen, c.raisedAtTenths);
    // Paused time holds it; a destroyed component raises nothing more.
    eng::Time::timeScale = 0;
    Frames(60);
    EXPECT_EQ(raised, seen.back());
    // Time has to run again before the component is destroyed. Otherwise the silence that follows
    // could be due to the pause, and the next case would start with time stopped.
    eng::Time::timeScale = 1;
    eng::DestroyImmediate(go);
    Frames(60);
    EXPECT_EQ(raised, seen.back());
  }
}

}  // namespace
}  // namespace golf
