// The two power-ups on the real ball: the panel's stored counts and badges, when a
// button may act, the rewind that costs nothing before a shot, a late ad grant, ball
// in hand's reach and surfaces, and the restore points of the last shot.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ball/ball_fixture.h"
#include "ball/restore_player_position.h"
#include "level/free_hand.h"
#include "level/game_names.h"
#include "level/inventory.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "persistence/save_keys.h"
#include "platform/camera/virtual_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/storage/stored_settings.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using golf::FreeHand;
using golf::Inventory;

class PowerUpsTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    eng::GameObject* panel = scene().CreateGameObject("Inventory");
    buttons = scene().CreateGameObject("Buttons", &panel->transform());
    popUp = scene().CreateGameObject("Pop-up", &panel->transform());
    auto badge = [&](const char* name, eng::Image*& image, eng::Text*& text) {
      eng::GameObject* b = scene().CreateGameObject(name, &buttons->transform());
      image = b->AddComponent<eng::Image>();
      text = scene().CreateGameObject("Count", &b->transform())->AddComponent<eng::Text>();
    };
    badge("Hand Badge", handBadge, handCount);
    badge("Rewind Badge", rewindBadge, rewindCount);
    panel->SetActive(false);
    inventory = panel->AddComponent<Inventory>();
    inventory->_buttons = buttons;
    inventory->_popUp = popUp;
    inventory->_playerController = pc;
    inventory->_freeHandsIconImage = handBadge;
    inventory->_freeHandsCountText = handCount;
    inventory->_rewindsIconImage = rewindBadge;
    inventory->_rewindsCountText = rewindCount;
    inventory->_freeHand.AddListener([this] { ++handsStarted; });
    inventory->_rewind.AddListener([this] {
      ++rewindsStarted;
      pc->Rewind();
    });
    pc->_onRewind.AddListener([this] { inventory->End(); });
    panel->SetActive(true);
  }

  void TearDown() override {
    golf::LevelType::type = golf::LevelType::Type::NORMAL;
    golf::Tutorial::IsTutorial = false;
    BallTest::TearDown();
  }

  eng::GameObject* buttons = nullptr;
  eng::GameObject* popUp = nullptr;
  eng::Image *handBadge = nullptr, *rewindBadge = nullptr;
  eng::Text *handCount = nullptr, *rewindCount = nullptr;
  Inventory* inventory = nullptr;
  int handsStarted = 0, rewindsStarted = 0;
};

TEST_F(PowerUpsTest, BadgesShowTheStoredCountOrTheAdSignAtNoneLeft) {
  struct Case {
    const char* name;
    std::function<void()> store;
    bool adSign;
    std::string count;
  };
  const Case cases[] = {
      {"a fresh installation", [] {}, false, "2"},
      {"one left", [] { golf::SaveKeys::FreeHands.Set(1); }, false, "1"},
      {"none left", [] { golf::SaveKeys::FreeHands.Set(0); }, true, ""},
      {"a damaged negative count", [] { golf::SaveKeys::FreeHands.Set(-4); }, true, ""},
      {"refilled by a reward",
       [] {
         golf::SaveKeys::FreeHands.Set(0);
         Inventory::RewardFreeHand(3);
       },
       false, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::StoredSettings::DeleteKey("freeHands");
    c.store();
    inventory->UpdateDisplay();
    EXPECT_EQ(handBadge->spriteName(), c.adSign ? inventory->_adIcon : inventory->_countIcon);
    EXPECT_EQ(handCount->gameObject().activeSelf(), !c.adSign);
    if (!c.adSign) {
      EXPECT_EQ(handCount->text, c.count);
    }
    // The other power-up keeps its own count.
    EXPECT_EQ(rewindCount->text, "2");
  }
}

TEST_F(PowerUpsTest, AUseCostsOneAndBothButtonsWaitUntilItEnds) {
  WaitUntilReady();
  EXPECT_TRUE(inventory->CanUse());
  inventory->FreeHand();
  EXPECT_EQ(handsStarted, 1);
  EXPECT_TRUE(inventory->_inProcess);
  EXPECT_EQ(Inventory::FreeHands(), 1);
  EXPECT_EQ(handCount->text, "1");
  EXPECT_TRUE(Inventory::PopUpDisplayed());  // the introducing note is done with
  EXPECT_FALSE(popUp->activeSelf());

  // Until the power-up reports its end neither button acts.
  inventory->FreeHand();
  inventory->Rewind();
  EXPECT_EQ(handsStarted, 1);
  EXPECT_EQ(rewindsStarted, 0);
  EXPECT_EQ(Inventory::FreeHands(), 1);
  inventory->End();
  EXPECT_FALSE(inventory->_inProcess);
  inventory->FreeHand();
  EXPECT_EQ(handsStarted, 2);
  EXPECT_EQ(Inventory::FreeHands(), 0);
  EXPECT_EQ(handBadge->spriteName(), inventory->_adIcon);
}

TEST_F(PowerUpsTest, ButtonsDoNothingWhileTheBallRollsOrIsAimed) {
  struct Case {
    const char* name;
    std::function<void()> setUp, tearDown;
  };
  const Case cases[] = {
      {"rolling",
       [&] {
         rb->SetVelocity({0, 0, 3});
         Frames(1);
       },
       [] {}},
      {"aiming",
       [&] {
         Press();
         DragBy({0, -60});
       },
       [&] {
         DragBy({0, 0});
         Release();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitUntilReady();
    c.setUp();
    EXPECT_FALSE(inventory->CanUse());
    inventory->FreeHand();
    inventory->Rewind();
    EXPECT_EQ(handsStarted, 0);
    EXPECT_EQ(rewindsStarted, 0);
    EXPECT_EQ(Inventory::FreeHands(), 2);
    EXPECT_EQ(Inventory::Rewinds(), 2);
    c.tearDown();
  }
}

TEST_F(PowerUpsTest, RewindBeforeAShotCostsNothingAfterOneGoesBackToWhereItWasStruck) {
  WaitUntilReady();
  // The level start saves the tee, where the ball stands.
  pc->RewindPosition(player->transform().position());
  EXPECT_FALSE(pc->HasRewindTarget());
  inventory->Rewind();
  EXPECT_EQ(rewindsStarted, 0);
  EXPECT_EQ(Inventory::Rewinds(), 2);

  const Vec3 struckFrom = player->transform().position();
  Shot({0, -150});
  WaitForSwing();
  WaitUntilReady();
  ASSERT_GT(eng::Distance(player->transform().position(), struckFrom), 1.f);
  inventory->Rewind();
  EXPECT_EQ(rewindsStarted, 1);
  EXPECT_EQ(Inventory::Rewinds(), 1);
  Frames(int(pc->_rewindDuration * 60) + 5);
  EXPECT_NEAR(eng::Distance(player->transform().position(), struckFrom), 0.f, 0.02f);
  EXPECT_FALSE(inventory->_inProcess);  // the landing ended it
  EXPECT_EQ(hud->ShotsPlayed, 1);       // the shot still counts

  // Back on the tee there is nothing left to go back to.
  WaitUntilReady();
  inventory->Rewind();
  EXPECT_EQ(rewindsStarted, 1);
  EXPECT_EQ(Inventory::Rewinds(), 1);
}

TEST_F(PowerUpsTest, AnAdGrantThatArrivesTooLateIsKeptAsAStoredUse) {
  struct Case {
    const char* name;
    bool ballReady;
    int started;  // power-ups started by the grant
    int stored;   // the count afterwards
  };
  const Case cases[] = {
      {"the ball is still at rest", true, 1, 0},
      {"the ball was struck meanwhile", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitUntilReady();
    inventory->End();
    handsStarted = 0;
    golf::SaveKeys::FreeHands.Set(0);
    if (!c.ballReady) {
      rb->SetVelocity({0, 0, 2});
      Frames(1);
    }
    inventory->GrantFreeHand();
    EXPECT_EQ(handsStarted, c.started);
    EXPECT_EQ(Inventory::FreeHands(), c.stored);
    EXPECT_EQ(inventory->_inProcess, c.started == 1);
  }
}

TEST_F(PowerUpsTest, TheIntroducingNoteComesUpOnceInTheGamesLife) {
  // The fixture's panel is the first level with power-ups on a fresh installation.
  EXPECT_TRUE(popUp->activeSelf());
  EXPECT_TRUE(Inventory::PopUpDisplayed());
  EXPECT_FALSE(eng::StoredSettings::HasUnsavedChanges()) << "the note is stored as shown at once";
  // It stays up for the rest of this level until tapped, even across a re-enable.
  inventory->gameObject().SetActive(false);
  inventory->gameObject().SetActive(true);
  EXPECT_TRUE(popUp->activeSelf());

  // The player leaves without tapping it, and the game is killed straight after.
  eng::StoredSettings::DiscardInMemoryState();
  EXPECT_TRUE(Inventory::PopUpDisplayed());

  // The next level's panel never shows it.
  eng::GameObject* next = scene().CreateGameObject("Next Inventory");
  eng::GameObject* nextNote = scene().CreateGameObject("Pop-up", &next->transform());
  next->SetActive(false);
  auto* later = next->AddComponent<Inventory>();
  later->_popUp = nextNote;
  later->_playerController = pc;
  next->SetActive(true);
  EXPECT_FALSE(nextNote->activeSelf());

  // Where power-ups are not offered the note waits for a level that offers them.
  eng::StoredSettings::DeleteKey("inventoryPopUp");
  golf::LevelType::type = golf::LevelType::Type::LUCKY_SHOT;
  next->SetActive(false);
  next->SetActive(true);
  EXPECT_FALSE(nextNote->activeSelf());
  EXPECT_FALSE(Inventory::PopUpDisplayed());
}

TEST_F(PowerUpsTest, OnlyTheNumberedLevelsOfferPowerUps) {
  using Type = golf::LevelType::Type;
  struct Case {
    const char* name;
    Type type;
    bool tutorial;
    bool offered;
  };
  const Case cases[] = {
      {"a normal level", Type::NORMAL, false, true},
      {"the tutorial", Type::NORMAL, true, false},
      {"the lucky shot", Type::LUCKY_SHOT, false, false},
      {"a mini-game", Type::MINI_GAME, false, false},
      {"a match", Type::PVP, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    golf::LevelType::type = c.type;
    golf::Tutorial::IsTutorial = c.tutorial;
    inventory->gameObject().SetActive(false);
    inventory->gameObject().SetActive(true);
    EXPECT_EQ(buttons->activeSelf(), c.offered);
  }
}

// ---- ball in hand ----------------------------------------------------------------------

class FreeHandTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    marker = scene().CreateGameObject("Fake Ball");
    freeHand = player->AddComponent<FreeHand>();
    freeHand->_fakeBall = marker;
    freeHand->_levelLayer = 1 << golf::kCourseLayer;
    freeHand->_maxDistance = 3.f;
    freeHand->_onFreeHandEnd.AddListener([this] { ++ended; });
    // A block on the course that the ball may not be put on.
    block = scene().CreateGameObject("Block");
    block->tag = "Wall";
    block->layer = golf::kCourseLayer;
    block->isStatic = true;
    block->transform().SetPosition({-2, 0.5f, 1.5f});
    block->AddComponent<eng::BoxCollider>()->SetSize({1, 1, 1});
    // Ball in hand is watched from high above.
    camera->transform().SetPosition({0, 8, -2});
    camera->transform().LookAt(Vec3(0, 0.2f, 0));
    Frames(1);
  }

  // Where a world point is on screen.
  Vec2 OnScreen(const Vec3& world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vec3 Ball() const { return player->transform().position(); }
  float FlatDistance(const Vec3& a, const Vec3& b) const {
    return eng::Magnitude(Vec3(a.x - b.x, 0, a.z - b.z));
  }

  FreeHand* freeHand = nullptr;
  eng::GameObject* marker = nullptr;
  eng::GameObject* block = nullptr;
  int ended = 0;
};

TEST_F(FreeHandTest, WithinReachShortensOnlyWhatReachesTooFar) {
  struct Case {
    Vec3 wanted;
    float reach;
    Vec3 expected;
  };
  const Case cases[] = {
      {{1, 0, 1}, 3, {1, 0, 1}},    // inside: as asked
      {{6, 0, 8}, 5, {3, 0, 4}},    // beyond: cut to the reach on the way
      {{0, 0, 0}, 2, {0, 0, 0}},    // no movement
      {{0, 0, 4}, 0, {0, 0, 0}},    // no reach: stays
      {{0, 0, -9}, -1, {0, 0, 0}},  // a negative reach counts as none
  };
  for (const Case& c : cases) {
    const Vec3 got = FreeHand::WithinReach(Vec3(0), c.wanted, c.reach);
    EXPECT_NEAR(eng::Distance(got, c.expected), 0.f, 1e-5f)
        << c.wanted.x << "," << c.wanted.z << " reach " << c.reach;
  }
}

TEST_F(FreeHandTest, TheBallIsCarriedWithinReachOntoTheFloorOnly) {
  WaitUntilReady();
  const Vec3 start = Ball();
  freeHand->ToggleFreeHand();
  EXPECT_TRUE(pc->freeHand);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_TRUE(marker->activeSelf());
  Frames(1);
  EXPECT_FALSE(pc->shotReady);
  freeHand->OnPointerDown({});

  // On the floor near by: the ball sits on it.
  freeHand->PlaceUnder(OnScreen({1, 0, 2}));
  EXPECT_NEAR(FlatDistance(Ball(), {1, 0, 2}), 0.f, 0.05f);
  EXPECT_NEAR(Ball().y, freeHand->_ballRadius, 0.01f);

  // Far up the slab: stopped at the reach, on the way there.
  freeHand->PlaceUnder(OnScreen({0, 0, 12}));
  EXPECT_NEAR(FlatDistance(Ball(), start), freeHand->_maxDistance, 0.05f);
  EXPECT_NEAR(Ball().x, 0.f, 0.05f);

  // Over the block: refused, the ball stays where it was.
  const Vec3 before = Ball();
  freeHand->PlaceUnder(OnScreen({-2, 1, 1.5f}));
  EXPECT_EQ(Ball(), before);
  // Half on the block's side: refused too.
  freeHand->PlaceUnder(OnScreen({-1.4f, 0, 1.5f}));
  EXPECT_EQ(Ball(), before);
  // Over the cup, or hanging over its edge: refused.
  eng::GameObject* cup = eng::GameObject::FindWithTag("Pot Area");
  ASSERT_NE(cup, nullptr);
  cup->transform().SetPosition({1.5f, 0, 0.5f});
  freeHand->PlaceUnder(OnScreen({1.5f, 0, 0.5f}));
  EXPECT_EQ(Ball(), before);
  freeHand->PlaceUnder(OnScreen({1.5f, 0, 0.9f}));
  EXPECT_EQ(Ball(), before);
  freeHand->PlaceUnder(OnScreen({1.5f, 0, 1.3f}));  // clear of it
  EXPECT_NEAR(FlatDistance(Ball(), {1.5f, 0, 1.3f}), 0.f, 0.05f);
  freeHand->PlaceUnder(OnScreen({0, 0, 3}));

  freeHand->OnPointerUp({});
  EXPECT_FALSE(pc->freeHand);
  EXPECT_FALSE(freeHand->_freeHand);
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(ended, 1);
  WaitUntilReady();
  EXPECT_NEAR(FlatDistance(Ball(), before), 0.f, 0.02f);
  // The place it was picked up from is where a rewind goes.
  EXPECT_NEAR(eng::Distance(pc->_previousPositions.back(), start), 0.f, 1e-4f);
}

TEST_F(FreeHandTest, OverOpenSpaceTheBallHangsAndGoesBackWhenLetGo) {
  WaitUntilReady();
  freeHand->ToggleFreeHand();
  freeHand->ToggleFreeHand();  // a second start while on does nothing
  freeHand->OnPointerDown({});
  freeHand->PlaceUnder(OnScreen({1, 0, 1}));
  const Vec3 lastOnFloor = Ball();
  // The floor goes away (a gap in the course): the ball hangs under the pointer.
  eng::GameObject* ground = eng::GameObject::Find("Ground");
  ASSERT_NE(ground, nullptr);
  ground->SetActive(false);
  Frames(1);
  freeHand->PlaceUnder(OnScreen({2, 0, 2}));
  EXPECT_NEAR(FlatDistance(Ball(), {2, 0, 2}), 0.f, 0.05f);
  ground->SetActive(true);
  freeHand->OnPointerUp({});
  EXPECT_EQ(Ball(), lastOnFloor);
  EXPECT_EQ(ended, 1);
}

TEST_F(FreeHandTest, TheCameraFromAboveTakesOverAndHandsBack) {
  eng::GameObject* playerCam = scene().CreateGameObject("Player Camera");
  auto* orbit = playerCam->AddComponent<eng::OrbitCamera>();
  orbit->priority = 1;
  eng::GameObject* above = scene().CreateGameObject("Free Hand Camera");
  auto* aboveCam = above->AddComponent<eng::OrbitCamera>();
  aboveCam->priority = 0;
  above->SetActive(false);
  freeHand->_playerCam = orbit;
  freeHand->_freeHandCam = aboveCam;
  WaitUntilReady();

  freeHand->ToggleFreeHand();
  EXPECT_TRUE(above->activeSelf());
  EXPECT_GT(aboveCam->priority, orbit->priority);
  EXPECT_FALSE(orbit->inputEnabled);  // the player's camera does not turn under the drag
  freeHand->OnPointerDown({});
  EXPECT_TRUE(aboveCam->xAxis.inputAxisName.empty());  // nor the camera above
  freeHand->OnPointerUp({});
  EXPECT_GT(orbit->priority, aboveCam->priority);
  EXPECT_TRUE(orbit->inputEnabled);
  EXPECT_EQ(aboveCam->xAxis.inputAxisName, "Mouse X");
}

// ---- restore points ---------------------------------------------------------------------

TEST_F(PowerUpsTest, RestorePositionIsNothingBeforeAnyShotThenTheLastShotsPlace) {
  auto* restore = player->GetComponent<golf::RestorePlayerPosition>();
  ASSERT_NE(restore, nullptr);
  WaitUntilReady();
  const Vec3 tee = player->transform().position();
  restore->RestorePosition();
  EXPECT_EQ(player->transform().position(), tee);

  Shot({0, -150});
  WaitForSwing();
  EXPECT_NEAR(eng::Distance(golf::RestorePlayerPosition::restorePlayerPosition, tee), 0.f, 1e-4f);
  Frames(20);  // rolling
  restore->RestorePosition();
  EXPECT_NEAR(eng::Distance(player->transform().position(), tee), 0.f, 1e-4f);
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

}  // namespace
