// Dressing the ball in the selected kit and trail: the tutorial's first kit, the
// shot constants every kit shares, a kit that replaces the ball and club with its
// own models, kits and trails tried on during a level, and selections the
// catalogue does not have.
#include "ball/kit_set_up.h"

#include <gtest/gtest.h>

#include "ball/ball_fixture.h"
#include "ball/trajectory_projection.h"
#include "level/tutorial.h"
#include "menus/menu_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "store/kit.h"
#include "store/so_reference.h"
#include "store/trail.h"

namespace {

// Each test starts from a ball in its default look with a catalogue loaded, and the fixture
// records the default models' parents and their child counts as a baseline. Tests choose a kit
// through the menu manager or a trail through the stored selection, call SetUpPlayer, and compare
// materials, active flags and child counts with that baseline. TryKit and TryTrail are called on
// top of a finished set-up, so their checks depend on SetUpPlayer having run first.
class KitSetUpTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    // The ball started before any catalogue existed and kept its default look.
    eng::Resources::Instantiate(golf::SO_Reference::kTemplatePath);
    // A fatal failure here ends SetUp and keeps the test body from running, so no test works with
    // a missing catalogue.
    ASSERT_TRUE(golf::SO_Reference::instance);
    catalogue = golf::SO_Reference::instance.get();
    kit = player->GetComponent<golf::KitSetUp>();
    ASSERT_NE(kit, nullptr);
    gfx = player->transform().Find("GFx");
    dragger = player->transform().Find("Dragger");
    trail = player->transform().Find("Trail");
    ASSERT_TRUE(gfx && dragger && trail);
    // The trail holder must begin empty, because later tests read a child count of 1 as exactly
    // one trail worn.
    ASSERT_EQ(trail->childCount(), 0);
    // Taken before any kit is put on. Added models come after the existing children, so this count
    // is also the index of the first added one.
    ballChildren = player->transform().childCount();
    draggerChildren = dragger->childCount();
  }
  void TearDown() override {
    // The flag is static and outlives the fixture, so it is cleared here even when a test stops
    // early; otherwise later tests would run as the tutorial.
    golf::Tutorial::IsTutorial = false;
    BallTest::TearDown();
  }
  const golf::Kit& KitAt(int i) const { return *catalogue->kits[size_t(i)]; }
  eng::MeshRenderer* DefaultBall() const {
    return gfx->gameObject().GetComponent<eng::MeshRenderer>();
  }
  eng::MeshRenderer* DefaultClub() const {
    return dragger->GetChild(0)->gameObject().GetComponent<eng::MeshRenderer>();
  }
  // The first kit that replaces both the ball and the club with models of its own.
  int ModelKit() const {
    // Starts at 1 because kit 0 is the tutorial and fallback kit. A match is therefore greater
    // than 0, and -1 means that the catalogue has none, which is why callers can check for both
    // with one comparison against 0.
    for (size_t i = 1; i < catalogue->kits.size(); ++i)
      if (catalogue->kits[i]->ballType == golf::Kit::BallType::GAMEOBJECT &&
          catalogue->kits[i]->clubType == golf::Kit::ClubType::GAMEOBJECT)
        return int(i);
    return -1;
  }

  golf::SO_Reference* catalogue = nullptr;
  golf::KitSetUp* kit = nullptr;
  eng::Transform* gfx = nullptr;
  eng::Transform* dragger = nullptr;
  eng::Transform* trail = nullptr;
  int ballChildren = 0, draggerChildren = 0;
};

TEST_F(KitSetUpTest, EveryKitStrikesWithForceTwentyAndABouncyFullFrictionBall) {
  auto* collider = player->GetComponent<eng::Collider>();
  auto* trajectory = player->GetComponent<golf::TrajectoryProjection>();
  // Kit 0 goes through the material path and the other through the model path, so the shared
  // constants are checked on both.
  for (int k : {0, ModelKit()}) {
    SCOPED_TRACE(k);
    golf::MenuManager::Ensure().selectedKit = k;
    // The force, friction, bounciness and trajectory length are first set to other values, so the
    // checks pass only if SetUpPlayer writes its own and not because they were already right.
    pc->impactForce = 7.f;
    eng::PhysicMaterial m = collider->sharedMaterial();
    m.dynamicFriction = 0.2f;
    m.bounciness = 0.f;
    collider->SetSharedMaterial(m);
    // A length of 3 does not divide 10 evenly: whole-number division gives 3, while a
    // floating-point one would give about 3.33 and fail the check below.
    trajectory->trajectoryLength = 3;
    kit->SetUpPlayer();
    EXPECT_FLOAT_EQ(pc->impactForce, 20.f);
    EXPECT_FLOAT_EQ(collider->sharedMaterial().dynamicFriction, 1.f);
    EXPECT_FLOAT_EQ(collider->sharedMaterial().bounciness, 1.f);
    EXPECT_FLOAT_EQ(trajectory->forceMultiplier, 3.f) << "whole-number quotient 10 / 3";
  }
}

TEST_F(KitSetUpTest, TutorialWearsTheFirstKitWhateverIsSelected) {
  const int selected = ModelKit();
  // With kit 0 selected the test would pass even if the tutorial flag were ignored.
  ASSERT_GT(selected, 0);
  golf::MenuManager::Ensure().selectedKit = selected;
  golf::Tutorial::IsTutorial = true;
  auto* circle =
      player->transform().Find("Ready Circle")->gameObject().GetComponent<eng::SpriteRenderer>();
  const eng::Color circleBefore = circle->color;
  kit->SetUpPlayer();

  const golf::Kit& first = KitAt(0);
  // The material checks below make sense only for a kit that recolours the default ball, so a
  // different first kit stops the test here.
  ASSERT_EQ(first.ballType, golf::Kit::BallType::MATERIAL);
  EXPECT_TRUE(gfx->gameObject().activeSelf());
  EXPECT_EQ(player->transform().childCount(), ballChildren) << "no kit ball added";
  EXPECT_EQ(dragger->childCount(), draggerChildren) << "no kit club added";
  EXPECT_EQ(DefaultBall()->sharedMaterial(), first.ballMaterial);
  EXPECT_EQ(DefaultClub()->sharedMaterial(), first.clubMaterial);
  if (!first.changeReadyCircleColor) {
    EXPECT_EQ(circle->color, circleBefore);
  }
}

TEST_F(KitSetUpTest, ModelKitReplacesBallAndClubAndTintsTheCircle) {
  const int index = ModelKit();
  ASSERT_GT(index, 0);
  const golf::Kit& chosen = KitAt(index);
  golf::MenuManager::Ensure().selectedKit = index;
  kit->SetUpPlayer();

  EXPECT_FALSE(gfx->gameObject().activeSelf());
  // Fatal, because the next line indexes the added child: with 5 children before, the kit's ball
  // must be the sixth, at index 5.
  ASSERT_EQ(player->transform().childCount(), ballChildren + 1);
  eng::Transform* kitBall = player->transform().GetChild(ballChildren);
  EXPECT_NE(kitBall->gameObject().GetComponentInChildren<eng::MeshRenderer>(), nullptr);
  EXPECT_FALSE(dragger->GetChild(0)->gameObject().activeSelf());
  EXPECT_EQ(dragger->childCount(), draggerChildren + 1);
  auto* circle =
      player->transform().Find("Ready Circle")->gameObject().GetComponent<eng::SpriteRenderer>();
  if (chosen.changeReadyCircleColor) {
    EXPECT_EQ(circle->color, chosen.readyCircleColor);
  }
}

TEST_F(KitSetUpTest, TryingAKitOnAReplacedBallLeavesTheVisibleBallUnchanged) {
  const int index = ModelKit();
  ASSERT_GT(index, 0);
  golf::MenuManager::Ensure().selectedKit = index;
  kit->SetUpPlayer();
  // The visible ball is the kit's model, the ball's last child.
  eng::Transform* kitBall = player->transform().GetChild(player->transform().childCount() - 1);
  eng::MeshRenderer* visible = kitBall->gameObject().GetComponentInChildren<eng::MeshRenderer>();
  ASSERT_NE(visible, nullptr);
  const auto visibleMaterial = visible->sharedMaterial();
  const int children = player->transform().childCount();

  kit->TryKit(1);
  // A frame passes so that a removal or change that takes effect late would also show up in the
  // checks.
  Frames(1);
  EXPECT_EQ(player->transform().GetChild(player->transform().childCount() - 1), kitBall);
  EXPECT_EQ(visible->sharedMaterial(), visibleMaterial);
  EXPECT_FALSE(gfx->gameObject().activeSelf()) << "the hidden default ball stays hidden";
  EXPECT_FALSE(dragger->GetChild(0)->gameObject().activeSelf());
  EXPECT_EQ(player->transform().childCount(), children);
  // The hidden default models took the tried kit's materials all the same.
  EXPECT_EQ(DefaultBall()->sharedMaterial(), KitAt(1).ballMaterial);
  EXPECT_EQ(DefaultClub()->sharedMaterial(), KitAt(1).clubMaterial);
}

TEST_F(KitSetUpTest, TrailFromTheStoredSelectionAndATriedTrailReplacesIt) {
  ASSERT_GE(catalogue->trails.size(), 3u);
  golf::SaveKeys::SelectedTrail.Set(1);
  kit->SetUpPlayer();
  ASSERT_EQ(trail->childCount(), 1);
  // A Ref is held instead of a raw pointer because it is tested after the trail has been removed,
  // when it must read as empty.
  eng::Ref<eng::GameObject> first(&trail->GetChild(0)->gameObject());

  kit->TryTrail(2);
  Frames(1);
  EXPECT_FALSE(first) << "the tried trail takes the place of the selected one";
  EXPECT_EQ(trail->childCount(), 1);
  EXPECT_EQ(golf::SaveKeys::SelectedTrail.Get(), 1) << "a tried trail is not stored";
}

TEST_F(KitSetUpTest, SelectionsTheCatalogueLacksAreLoggedAndHarmless) {
  // One selection lies past the end of the catalogue and the other below zero, so both ends are
  // covered in a single set-up.
  golf::MenuManager::Ensure().selectedKit = 999;
  golf::SaveKeys::SelectedTrail.Set(-4);
  kit->SetUpPlayer();
  EXPECT_TRUE(gfx->gameObject().activeSelf());
  EXPECT_EQ(DefaultBall()->sharedMaterial(), KitAt(0).ballMaterial)
      << "falls back to the first kit";
  EXPECT_EQ(trail->childCount(), 0);
  EXPECT_FLOAT_EQ(pc->impactForce, 20.f);

  const auto before = DefaultBall()->sharedMaterial();
  // Valid indices run from 0 to size - 1, so -1 and size are the nearest values outside; the size
  // itself would catch a bounds check that is off by one.
  kit->TryKit(-1);
  kit->TryKit(int(catalogue->kits.size()));
  kit->TryTrail(int(catalogue->trails.size()));
  EXPECT_EQ(DefaultBall()->sharedMaterial(), before);
  EXPECT_EQ(trail->childCount(), 0);
}

}  // namespace
