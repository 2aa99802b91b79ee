// The swing behind the ball towards the hole and the rise and fall of the camera,
// on the real ball template resting near the hole.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_fixture.h"
#include "camera/camera_rules.h"
#include "level/level_type.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/rigidbody.h"

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.f / 60.f;

class CameraSwingTest : public camera_testing::CameraTest {
 protected:
  // The signed angle the swing works on this frame.
  float SwingError() const {
    const Vec3 ball = player->transform().position();
    return golf::camera_rules::SwingAngle(
        golf::camera_rules::FlatDirection(ball, pot->transform().position()),
        golf::camera_rules::FlatDirection(rig->transform().position(), ball));
  }
  static eng::ScriptedInput& In() { return eng::Input::scripted(); }
};

TEST_F(CameraSwingTest, AlreadyBehindTheBallLatchesAtOnceWithoutTouchingTheHeading) {
  ASSERT_FLOAT_EQ(rig->heading(), 0.f);
  WaitUntilReady();
  ASSERT_TRUE(pc->nearPot);
  EXPECT_TRUE(pc->lookingForward);
  EXPECT_FLOAT_EQ(rig->heading(), 0.f);
  Frames(30);
  EXPECT_FLOAT_EQ(rig->heading(), 0.f);
}

TEST_F(CameraSwingTest, SwingsBehindTheBallTowardsTheHole) {
  rig->SetHeading(50.f);
  Frames(2);  // the rig is placed at its new heading
  WaitUntilReady();
  ASSERT_TRUE(pc->nearPot);
  EXPECT_FALSE(pc->lookingForward);
  // Each frame the heading moves by angle x camAdjustSpeed x frame time, towards
  // the line behind the ball: the error shrinks every frame and never flips.
  float last = std::fabs(SwingError());
  EXPECT_GT(last, 40.f);
  for (int i = 0; i < 60; ++i) {
    const float heading = rig->heading();
    const float error = SwingError();
    Frames(1);
    EXPECT_NEAR(rig->heading(), heading + error * movement->camAdjustSpeed * kDt, 1e-3f);
    const float now = std::fabs(SwingError());
    EXPECT_LT(now, last);
    last = now;
  }
  Frames(180);
  EXPECT_LT(std::fabs(SwingError()), 1.f);
  EXPECT_NEAR(rig->heading(), 0.f, 1.f);
}

TEST_F(CameraSwingTest, SwingsTheOtherWayFromTheOtherSide) {
  rig->SetHeading(-70.f);
  Frames(2);
  WaitUntilReady();
  EXPECT_GT(SwingError(), 60.f);
  const float before = rig->heading();
  Frames(10);
  EXPECT_GT(rig->heading(), before);
}

TEST_F(CameraSwingTest, ATouchDuringTheSwingEndsItUntilTheNextShot) {
  rig->SetHeading(50.f);
  Frames(2);
  WaitUntilReady();
  Frames(20);
  ASSERT_FALSE(pc->lookingForward);
  // A finger lands anywhere (not on the ball) and lifts again without moving.
  const float held = rig->heading();
  In().PointerDown({100, 100});
  Frames(1);
  EXPECT_TRUE(pc->lookingForward);
  EXPECT_FLOAT_EQ(rig->heading(), held);  // not even the frame it landed
  Frames(10);
  In().PointerUp();
  Frames(60);
  EXPECT_FLOAT_EQ(rig->heading(), held);
  // The next shot clears the latch; the swing resumes.
  pc->lookingForward = false;
  Frames(10);
  EXPECT_LT(rig->heading(), held);
}

TEST_F(CameraSwingTest, TheCameraNeverSwingsWhileThePlayerAims) {
  rig->SetHeading(40.f);
  Frames(2);
  WaitUntilReady();
  Frames(5);
  ASSERT_FALSE(pc->lookingForward);
  // The player presses on the ball during the swing and pulls back, holds, and
  // lets go inside the cancel zone: the heading stays where the press found it.
  const Vec2 ball = BallOnScreen();
  auto event = [&](Vec2 at) {
    eng::PointerEventData e;
    e.position = at;
    e.pressPosition = ball;
    e.pointerPress = player;
    return e;
  };
  In().PointerDown(ball);
  pc->OnPointerDown(event(ball));
  Frames(1);
  const float held = rig->heading();
  for (int i = 1; i <= 12; ++i) {
    const Vec2 at = ball + Vec2(float(i) * 4.f, -float(i) * 15.f);
    In().PointerMove(at);
    pc->OnDrag(event(at));
    Frames(1);
    EXPECT_FLOAT_EQ(rig->heading(), held);
  }
  for (int i = 0; i < 30; ++i) {
    pc->OnDrag(event(ball + Vec2(48, -180)));
    Frames(1);
  }
  EXPECT_FLOAT_EQ(rig->heading(), held);
  In().PointerMove(ball);
  pc->OnDrag(event(ball));
  Frames(1);
  In().PointerUp();
  pc->OnPointerUp(event(ball));
  Frames(30);
  EXPECT_FALSE(pc->shotStarted);
  EXPECT_TRUE(pc->lookingForward);
  EXPECT_FLOAT_EQ(rig->heading(), held);
}

TEST_F(CameraSwingTest, AnAimBegunWithoutATouchAlsoEndsTheSwing) {
  rig->SetHeading(40.f);
  Frames(2);
  WaitUntilReady();
  Frames(5);
  ASSERT_FALSE(pc->lookingForward);
  pc->shotStarted = true;
  const float held = rig->heading();
  Frames(1);
  EXPECT_TRUE(pc->lookingForward);
  EXPECT_FLOAT_EQ(rig->heading(), held);
}

TEST_F(CameraSwingTest, TheShotsPanelHoldsTheSwingBack) {
  eng::GameObject* panel = scene().CreateGameObject("Out Of Shots Panel");
  gm->outOfShotsPanel = panel;
  rig->SetHeading(50.f);
  Frames(2);
  WaitUntilReady();
  Frames(30);
  EXPECT_FLOAT_EQ(rig->heading(), 50.f);
  EXPECT_FALSE(pc->lookingForward);
  panel->SetActive(false);
  Frames(10);
  EXPECT_LT(rig->heading(), 50.f);
  EXPECT_FALSE(pc->lookingForward);
}

TEST_F(CameraSwingTest, NoSwingAwayFromTheHoleOrWhileTheBallRolls) {
  pot->transform().SetPosition({0, 0, 10});  // beyond the outer zone
  rig->SetHeading(50.f);
  Frames(2);
  WaitUntilReady();
  EXPECT_FALSE(pc->nearPot);
  Frames(30);
  EXPECT_FLOAT_EQ(rig->heading(), 50.f);
  EXPECT_FALSE(pc->lookingForward);
}

TEST_F(CameraSwingTest, RisesNearTheHoleAndFallsAwayFromIt) {
  ASSERT_FLOAT_EQ(rig->verticalValue(), 0.5f);
  WaitUntilReady();
  ASSERT_TRUE(pc->nearPot);
  EXPECT_TRUE(movement->vertCam);
  const float speed = movement->camVertSpeed;
  // Rises by camVertSpeed x frame time a frame, may pass 1 once, then is exactly 1.
  float last = rig->verticalValue();
  EXPECT_NEAR(last, 0.5f + speed * kDt, 1e-5f);
  int frames = 0;
  while (rig->verticalValue() < 1.f && frames < 600) {
    Frames(1);
    ++frames;
    EXPECT_NEAR(rig->verticalValue(), last + speed * kDt, 1e-5f);
    last = rig->verticalValue();
  }
  Frames(1);
  EXPECT_FLOAT_EQ(rig->verticalValue(), 1.f);
  Frames(5);
  EXPECT_FLOAT_EQ(rig->verticalValue(), 1.f);

  // Near the hole but not ready (the ball rolls): a rise once begun goes on.
  rig->SetVerticalValue(0.7f);
  rb()->WakeUp();
  rb()->SetVelocity({0.3f, 0, 0});
  Frames(1);
  ASSERT_FALSE(pc->shotReady);
  ASSERT_TRUE(pc->nearPot);
  EXPECT_GT(rig->verticalValue(), 0.7f);

  // Away from the hole: falls back to the middle orbit, exactly 0.5 at the end.
  pot->transform().SetPosition({0, 0, 20});
  Frames(2);
  ASSERT_FALSE(pc->nearPot);
  EXPECT_FALSE(movement->vertCam);
  for (int i = 0; i < 120; ++i) Frames(1);
  EXPECT_FLOAT_EQ(rig->verticalValue(), 0.5f);
}

TEST_F(CameraSwingTest, NearTheHoleNotReadyAndNoRiseBegunHolds) {
  pot->transform().SetPosition({0, 0, 20});
  WaitUntilReady();
  Frames(5);
  ASSERT_FALSE(pc->nearPot);
  ASSERT_FLOAT_EQ(rig->verticalValue(), 0.5f);
  // The ball rolls into the outer zone: near, not ready, no rise begun.
  rb()->WakeUp();
  rb()->SetVelocity({0.3f, 0, 0});
  pot->transform().SetPosition({0, 0, 2});
  rig->SetVerticalValue(0.6f);
  Frames(1);
  ASSERT_TRUE(pc->nearPot);
  ASSERT_FALSE(pc->shotReady);
  EXPECT_FALSE(movement->vertCam);
  EXPECT_FLOAT_EQ(rig->verticalValue(), 0.6f);
}

TEST_F(CameraSwingTest, NeitherSwingNorRiseInALuckyShotLevel) {
  golf::LevelType::type = golf::LevelType::Type::LUCKY_SHOT;
  rig->SetHeading(50.f);
  Frames(2);
  WaitUntilReady();
  ASSERT_TRUE(pc->nearPot);
  Frames(60);
  EXPECT_FLOAT_EQ(rig->heading(), 50.f);
  EXPECT_FLOAT_EQ(rig->verticalValue(), 0.5f);
  EXPECT_FALSE(movement->vertCam);
  EXPECT_FALSE(pc->lookingForward);
  // The drag still orbits the camera.
  In().PointerDown(BallOnScreen() + Vec2(0, 150));
  Frames(1);
  In().PointerMove(BallOnScreen() + Vec2(10, 150));
  Frames(1);
  EXPECT_NE(rig->heading(), 50.f);
}

TEST_F(CameraSwingTest, TheTemplatesSwingNeverOvershootsTheLineBehindTheBall) {
  // One frame moves the heading by error x camAdjustSpeed x frame time: below the
  // whole error even on the longest frame the engine runs, so the camera never
  // swings past the line and back.
  EXPECT_GT(movement->camAdjustSpeed, 0.f);
  EXPECT_LT(movement->camAdjustSpeed * eng::Time::maximumDeltaTime, 1.f);
  EXPECT_GT(movement->camVertSpeed, 0.f);
}

}  // namespace
