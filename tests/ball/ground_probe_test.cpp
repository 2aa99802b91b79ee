// The ball's ground probe: the damping and sleep threshold it sets for what lies
// under the ball, and the near-the-hole flag, on the small course of the ball
// fixture (a "Ground" slab at height 0, the hole's "Pot Area" at z = 25).

#include <gtest/gtest.h>

#include <string>

#include "ball/ball_fixture.h"
#include "ball/check_ground.h"
#include "ball/physics_player.h"
#include "course/course_builder.h"
#include "level/level_type.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {

using eng::Vec3;

constexpr Vec3 kHole{0, 0, 25};
constexpr float kSentinel = 123.f;  // a value no rule writes

struct Settings {
  float sleep, drag, angularDrag, maxAngular;
};

class GroundProbe : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    ground = player->GetComponent<golf::CheckGround>();
    ASSERT_NE(ground, nullptr);
    // Recognisable damping, so each rule's source shows.
    ground->playerDrag = 0.7f;
    ground->playerAngularDrag = 1.3f;
    ground->playerMaxAngularVelocity = 90.f;
    ground->playerSleepThreshold = 0.2f;
    ground->potAreaRadiusSmall = 0.8f;
    ground->potAreaRadiusBig = 3.f;
  }
  void TearDown() override {
    golf::LevelType::type = golf::LevelType::Type::NORMAL;
    BallTest::TearDown();
  }

  // A piece of course on the course layer standing at the ball's height.
  void Piece(const std::string& tag, Vec3 at) {
    eng::GameObject* go = scene().CreateGameObject(tag);
    go->tag = tag;
    go->layer = golf::kCourseLayer;
    go->isStatic = true;
    go->transform().SetPosition(at);
    go->AddComponent<eng::BoxCollider>()->SetSize({1, 1, 1});
  }

  // Puts the ball at `at` with sentinel settings and runs one probe.
  Settings ProbeAt(Vec3 at) {
    player->transform().SetPosition(at);
    rb->SetSleepThreshold(kSentinel);
    rb->SetDrag(kSentinel);
    rb->SetAngularDrag(kSentinel);
    rb->SetMaxAngularVelocity(kSentinel);
    ground->Update();
    return {rb->sleepThreshold(), rb->drag(), rb->angularDrag(), rb->maxAngularVelocity()};
  }

  golf::CheckGround* ground = nullptr;
};

TEST_F(GroundProbe, StartCopiesTheFirstDampingSet) {
  ground->modeDrags = {{0.4f, 0.9f, 300.f, 0.03f}, {9.f, 9.f, 9.f, 9.f}};
  ground->Start();
  EXPECT_FLOAT_EQ(ground->playerDrag, 0.4f);
  EXPECT_FLOAT_EQ(ground->playerAngularDrag, 0.9f);
  EXPECT_FLOAT_EQ(ground->playerMaxAngularVelocity, 300.f);
  EXPECT_FLOAT_EQ(ground->playerSleepThreshold, 0.03f);
  EXPECT_EQ(ground->playerController.get(), pc);
}

TEST_F(GroundProbe, EmptyDampingListFallsBackToTheDefaults) {
  ground->modeDrags.clear();
  ground->Start();
  const golf::ModeDrags d;
  EXPECT_FLOAT_EQ(ground->playerDrag, d.playerDrag);
  EXPECT_FLOAT_EQ(ground->playerSleepThreshold, d.playerSleepThreshold);
}

TEST_F(GroundProbe, SettingsTable) {
  // Pieces for the tagged cases, far from the slab's hole and from each other.
  Piece("Pipe", {15, 1.4f, -20});
  Piece("Spiral", {-15, 1.4f, -20});
  Piece("Wall", {0, 1.4f, 24});
  Frames(1);

  struct Case {
    const char* name;
    Vec3 at;
    bool luckyShot;
    bool nearPotBefore;
    Settings want;
    bool nearPotAfter;
  };
  const float ball = 0.2f;
  const Case cases[] = {
      {"inner zone", kHole + Vec3(0, ball, -0.5f), false, false, {0.05f, 0.7f, 1.3f, 90.f}, true},
      {"inner zone edge",
       kHole + Vec3(0, ball, -0.77f),
       false,
       false,
       {0.05f, 0.7f, 1.3f, 90.f},
       true},
      {"outer zone", kHole + Vec3(0, ball, -2.f), false, false, {0.2f, 0.7f, 1.3f, 90.f}, true},
      {"beyond", kHole + Vec3(0, ball, -6.f), false, true, {0.2f, 0.7f, 1.3f, 90.f}, false},
      {"lucky shot, inner zone",
       kHole + Vec3(0, ball, -0.5f),
       true,
       false,
       {kSentinel, 0.7f, 1.3f, 90.f},
       true},
      {"lucky shot, outer zone",
       kHole + Vec3(0, ball, -2.f),
       true,
       false,
       {0.2f, 0.7f, 1.3f, 90.f},
       true},
      {"pipe", {15, 1.4f, -20}, false, true, {0.005f, 0.f, 0.f, 500.f}, true},
      {"spiral", {-15, 1.4f, -20}, false, false, {0.005f, 0.f, 0.f, 500.f}, false},
      {"air near the hole",
       kHole + Vec3(0, 3, -0.5f),
       false,
       false,
       {0.005f, 1.f, 1.f, 500.f},
       false},
      {"air keeps nearPot", Vec3(0, 5, -10), false, true, {0.005f, 1.f, 1.f, 500.f}, true},
      // A wall beside the hole counts as ground (1.5 from the hole: the outer zone).
      {"wall by the hole", {0, 1.4f, 24.4f}, false, false, {0.2f, 0.7f, 1.3f, 90.f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    golf::LevelType::type =
        c.luckyShot ? golf::LevelType::Type::LUCKY_SHOT : golf::LevelType::Type::NORMAL;
    pc->nearPot = c.nearPotBefore;
    const Settings got = ProbeAt(c.at);
    EXPECT_FLOAT_EQ(got.sleep, c.want.sleep);
    EXPECT_FLOAT_EQ(got.drag, c.want.drag);
    EXPECT_FLOAT_EQ(got.angularDrag, c.want.angularDrag);
    EXPECT_FLOAT_EQ(got.maxAngular, c.want.maxAngular);
    EXPECT_EQ(pc->nearPot, c.nearPotAfter);
  }
}

TEST_F(GroundProbe, OnlyTheCourseLayerCounts) {
  // A piece off the course layer under a ball in the air is not ground.
  eng::GameObject* go = scene().CreateGameObject("Decor");
  go->tag = "Ground";
  go->transform().SetPosition({0, 5, -10});
  go->AddComponent<eng::BoxCollider>()->SetSize({1, 1, 1});
  Frames(1);
  const Settings got = ProbeAt({0, 5, -10});
  EXPECT_FLOAT_EQ(got.sleep, 0.005f);
  EXPECT_FLOAT_EQ(got.drag, 1.f);
}

TEST_F(GroundProbe, StruckBallComesToRestAndIsReadyAgain) {
  // A full strike from the tee rolls far and still falls asleep: no endless trembling.
  const Vec3 start = player->transform().position();
  WaitUntilReady();
  rb->AddForce(Vec3(0, 0, 1) * pc->impactForce * pc->draggerDistance, eng::ForceMode::Impulse);
  Frames(2);
  EXPECT_FALSE(pc->shotReady);
  int frames = 0;
  while (!rb->IsSleeping() && frames < 60 * 20) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(rb->IsSleeping()) << "the ball kept moving for 20 s";
  EXPECT_GT(frames, 60) << "the ball stopped at once";
  EXPECT_GT(player->transform().position().z - start.z, 8.f) << "a full strike crosses a course";
}

// The preview's simulated ball: drag 1 everywhere, a high threshold away from the
// hole, the player's inner radius near it.
class PreviewBallProbe : public GroundProbe {};

TEST_F(PreviewBallProbe, SettingsTable) {
  Piece("Pipe", {15, 1.4f, -20});
  eng::GameObject* sim = scene().CreateGameObject("Sim");
  auto* simRb = sim->AddComponent<eng::Rigidbody>();
  simRb->SetIsKinematic(true);
  auto* pp = sim->AddComponent<golf::PhysicsPlayer>();
  Frames(1);
  ASSERT_EQ(pp->playerController.get(), pc);
  EXPECT_FLOAT_EQ(pp->potAreaRadius, ground->potAreaRadiusSmall);
  EXPECT_EQ(simRb->solverIterations(), 1);
  EXPECT_FLOAT_EQ(simRb->maxAngularVelocity(), 500.f);

  struct Case {
    const char* name;
    Vec3 at;
    float sleep, drag;
  };
  const Case cases[] = {
      {"inner zone", kHole + Vec3(0, 0.2f, -0.5f), 0.05f, 1.f},
      {"away from the hole", kHole + Vec3(0, 0.2f, -2.f), golf::PhysicsPlayer::kFarSleepThreshold,
       1.f},
      {"pipe", {15, 1.4f, -20}, 0.005f, 0.f},
      {"air", {0, 5, -10}, 0.005f, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim->transform().SetPosition(c.at);
    simRb->SetSleepThreshold(kSentinel);
    simRb->SetDrag(kSentinel);
    simRb->SetAngularDrag(kSentinel);
    pp->Retune();
    EXPECT_FLOAT_EQ(simRb->sleepThreshold(), c.sleep);
    EXPECT_FLOAT_EQ(simRb->drag(), c.drag);
    EXPECT_FLOAT_EQ(simRb->angularDrag(), c.drag);
  }
}

}  // namespace
