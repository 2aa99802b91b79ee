// The orbit rig's input through CameraMovement's provider, on the real ball
// template: the touch gate, the sign of a plain drag below the ball, the aiming
// cone, and `camMove`.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_fixture.h"
#include "camera/camera_rules.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "platform/render/camera.h"

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.f / 60.f;

class CameraInputTest : public camera_testing::CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    WaitUntilReady();
    // Settle the swing and the rise: the camera starts behind the ball, facing
    // the hole, so nothing but input turns it in these tests.
    Frames(90);
    ASSERT_TRUE(pc->lookingForward);
  }

  static float X() { return eng::CameraInput::GetAxis("Mouse X"); }
  static float Y() { return eng::CameraInput::GetAxis("Mouse Y"); }
  static eng::ScriptedInput& In() { return eng::Input::scripted(); }

  // One finger down at `at`, then (a frame later) moved by `by`; the frame of the
  // move has run when this returns.
  void FingerMove(Vec2 at, Vec2 by) {
    In().PointerDown(at);
    Frames(1);
    In().PointerMove(at + by);
    Frames(1);
  }

  // A press on the ball as the pointer routing gives it, with the finger down.
  void PressBall() {
    const Vec2 at = BallOnScreen();
    In().PointerDown(at);
    eng::PointerEventData e;
    e.position = e.pressPosition = at;
    e.pointerPress = player;
    pc->OnPointerDown(e);
    Frames(1);
    ASSERT_TRUE(pc->shotStarted);
  }
  // The finger moves to `delta` pixels from the ball, and the ball hears the drag.
  void DragTo(Vec2 delta) {
    const Vec2 at = BallOnScreen() + delta;
    In().PointerMove(at);
    eng::PointerEventData e;
    e.position = at;
    e.pressPosition = BallOnScreen();
    e.pointerPress = player;
    pc->OnDrag(e);
    Frames(1);
  }
};

TEST_F(CameraInputTest, NoTouchGivesNothing) {
  EXPECT_EQ(eng::Input::touchCount(), 0);
  EXPECT_FLOAT_EQ(X(), 0.f);
  EXPECT_FLOAT_EQ(Y(), 0.f);
}

TEST_F(CameraInputTest, OneFingerAboveTheBallTurnsWithTheFinger) {
  const float before = rig->heading();
  In().PointerDown(BallOnScreen() + Vec2(0, 200));
  Frames(1);
  // The frame the finger lands (phase Began) gives nothing.
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Began);
  EXPECT_FLOAT_EQ(X(), 0.f);
  EXPECT_FLOAT_EQ(rig->heading(), before);
  In().PointerMove(BallOnScreen() + Vec2(20, 200));
  Frames(1);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Moved);
  // 20 pixels of a 540-pixel-wide screen, where a whole swipe turns 180 degrees.
  EXPECT_NEAR(X(), 20.f / 540.f * 180.f, 1e-4f);
  EXPECT_FLOAT_EQ(Y(), 0.f);  // the vertical value is never driven by input
  EXPECT_NEAR(rig->heading(), before + 20.f / 540.f * 180.f, 1e-4f);
  // Held still (phase Stationary): the gate passes, the finger's movement is 0.
  Frames(1);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(X(), 0.f);
}

TEST_F(CameraInputTest, TheSignFlipsBelowTheBall) {
  FingerMove(BallOnScreen() + Vec2(0, -150), {20, 0});
  EXPECT_FLOAT_EQ(X(), -movement->DragDegrees(20));
  In().PointerUp();
  Frames(2);
  FingerMove(BallOnScreen() + Vec2(0, 150), {-30, 0});
  EXPECT_FLOAT_EQ(X(), -movement->DragDegrees(30));
  In().PointerUp();
  Frames(2);
  FingerMove(BallOnScreen() + Vec2(0, -150), {-30, 0});
  EXPECT_FLOAT_EQ(X(), movement->DragDegrees(30));
}

TEST_F(CameraInputTest, TwoFingersGiveNothingOnEveryAxis) {
  eng::Input::SetMultiTouchEnabled(true);  // the level turns it off; a device may not
  const Vec2 p = BallOnScreen() + Vec2(0, 200);
  In().TouchDown(0, p);
  In().TouchDown(1, p + Vec2(100, 0));
  Frames(1);
  In().TouchMove(0, p + Vec2(40, 0));
  In().TouchMove(1, p + Vec2(140, 0));
  const float before = rig->heading();
  Frames(1);
  ASSERT_EQ(eng::Input::touchCount(), 2);
  ASSERT_NE(eng::Input::GetAxis("Mouse X"), 0.f);  // the pointer did move
  EXPECT_FLOAT_EQ(X(), 0.f);
  EXPECT_FLOAT_EQ(Y(), 0.f);
  EXPECT_FLOAT_EQ(rig->heading(), before);
  // Lifting one finger hands the drag back to the other.
  In().TouchUp(1, p + Vec2(140, 0));
  Frames(2);
  In().TouchMove(0, p + Vec2(60, 0));
  Frames(1);
  ASSERT_EQ(eng::Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(X(), movement->DragDegrees(20));
}

TEST_F(CameraInputTest, CamMoveOffGivesNothingOnEveryAxis) {
  movement->CamMove(false);
  const float before = rig->heading();
  FingerMove(BallOnScreen() + Vec2(0, 200), {25, 10});
  ASSERT_NE(eng::Input::GetAxis("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(X(), 0.f);
  EXPECT_FLOAT_EQ(Y(), 0.f);
  EXPECT_FLOAT_EQ(rig->heading(), before);
  // Aiming sideways with camMove off: nothing either.
  pc->shotStarted = true;
  pc->originalDistanceCovered = {1, 0, 0};
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 0.f);
  pc->shotStarted = false;
  movement->CamMove(true);
  In().PointerMove(BallOnScreen() + Vec2(50, 210));
  Frames(1);
  EXPECT_NE(X(), 0.f);
}

TEST_F(CameraInputTest, AimingConeTableWithTheTemplateValues) {
  // The template's tuning, as played.
  const float minS = movement->minCamSpeed, maxS = movement->maxCamSpeed;
  const float cone = movement->cameraMoveAngle;
  const float side = maxS + (minS - maxS) * eng::Clamp01(90.f / cone);
  In().PointerDown(BallOnScreen() + Vec2(0, -100));
  Frames(2);  // held still: phase Stationary
  ASSERT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Stationary);
  pc->shotStarted = true;
  struct Case {
    const char* name;
    Vec3 v;
    bool cancelling, holed;
    float expected;
  };
  const Case cases[] = {
      {"straight down", {0, 0, -1}, false, false, 0.f},
      {"down and a little to the right", {0.3f, 0, -1}, false, false, 0.f},
      {"straight right", {1, 0, 0}, false, false, side},
      {"straight left", {-1, 0, 0}, false, false, -side},
      {"straight right while cancelling", {1, 0, 0}, true, false, 0.f},
      {"straight right with the ball holed", {1, 0, 0}, false, true, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc->originalDistanceCovered = c.v;
    pc->isCancelling = c.cancelling;
    pc->hasPot = c.holed;
    const float before = rig->heading();
    Frames(1);
    // The cone's input turns the camera at 300 degrees a second per unit.
    EXPECT_NEAR(X(), c.expected * 300.f * kDt, 1e-6f);
    EXPECT_FLOAT_EQ(Y(), 0.f);
    EXPECT_NEAR(rig->heading(), before + c.expected * 300.f * kDt, 1e-3f);
  }
  pc->isCancelling = pc->hasPot = false;
  // Straight sideways with the finger moving: the drag direction decides, not the
  // finger's movement, and the side below the ball does not flip it.
  pc->originalDistanceCovered = {1, 0, 0};
  In().PointerMove(BallOnScreen() + Vec2(-40, -100));
  Frames(1);
  EXPECT_NEAR(X(), side * 300.f * kDt, 1e-6f);
  // No drag yet (v = 0, B = 0): the finger's own movement, unchanged below the ball.
  pc->originalDistanceCovered = Vec3(0);
  In().PointerMove(BallOnScreen() + Vec2(-20, -100));
  Frames(1);
  EXPECT_FLOAT_EQ(X(), movement->DragDegrees(20));
}

TEST_F(CameraInputTest, ARealPullStraightDownNeverTurnsTheCamera) {
  const float before = rig->heading();
  PressBall();
  for (int i = 1; i <= 10; ++i) DragTo({float(i) * 3.f, -float(i) * 20.f});  // 8.5 degrees off
  EXPECT_LT(pc->originalDistanceCovered.z, 0.f);
  for (int i = 0; i < 30; ++i) DragTo({30.f, -200.f});  // held
  EXPECT_FLOAT_EQ(rig->heading(), before);
}

TEST_F(CameraInputTest, ARealPullSidewaysTurnsTheCameraTowardsIt) {
  PressBall();
  for (int i = 1; i <= 6; ++i) DragTo({float(i) * 30.f, -float(i) * 2.f});
  ASSERT_GT(pc->originalDistanceCovered.x, 0.f);
  const float before = rig->heading();
  for (int i = 0; i < 30; ++i) DragTo({180.f, -12.f});
  // The drag points almost straight sideways: the camera turns by the cone's
  // speed every frame, towards the side of the drag.
  const float speed =
      golf::camera_rules::AimingInput(pc->originalDistanceCovered, movement->minCamSpeed,
                                      movement->maxCamSpeed, movement->cameraMoveAngle, 0.f);
  EXPECT_GT(speed, 0.f);
  EXPECT_NEAR(rig->heading(), before + 30.f * speed * 300.f * kDt, 1e-2f);
}

TEST_F(CameraInputTest, TheTemplatesConeLeavesOrdinaryPullsAlone) {
  // Pulls from straight down to 55 degrees off it to either side never turn the
  // camera; straight sideways turns it, at most 90 degrees a second.
  const float minS = movement->minCamSpeed, maxS = movement->maxCamSpeed;
  const float cone = movement->cameraMoveAngle;
  for (float off = 0.f; off <= 55.f; off += 5.f)
    for (float side : {-1.f, 1.f}) {
      SCOPED_TRACE(off * side);
      const Vec3 v{side * std::sin(off * eng::kDeg2Rad), 0, -std::cos(off * eng::kDeg2Rad)};
      EXPECT_FLOAT_EQ(golf::camera_rules::AimingInput(v, minS, maxS, cone, 1.f), 0.f);
    }
  const float side = golf::camera_rules::AimingInput({1, 0, 0}, minS, maxS, cone, 0.f);
  EXPECT_GT(side, 0.f);
  EXPECT_LE(side * movement->aimTurnRate, 90.f);
}

TEST_F(CameraInputTest, ADragTurnsTheSameAtAnyFrameRateAndResolution) {
  // The same swipe, 0.5 s long, three quarters of the way across the screen above
  // the ball, at several frame rates and screen sizes: it turns the camera by the
  // same angle, 3/4 of half a circle.
  struct Case {
    int fps;
    int width, height;
  };
  const Case cases[] = {
      {15, 540, 960}, {30, 540, 960}, {60, 540, 960}, {60, 1080, 1920}, {15, 1080, 1920}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps at " << c.width << " x " << c.height);
    eng::Screen::width = c.width;
    eng::Screen::height = c.height;
    const float dt = 1.f / float(c.fps);
    Frames(1, dt);
    const float swipe = 0.75f * float(c.width);
    const Vec2 from = BallOnScreen() + Vec2(-swipe / 2, 0.2f * float(c.height));
    In().PointerDown(from);
    Frames(1, dt);
    const float before = rig->heading();
    const int steps = c.fps / 2;
    for (int i = 1; i <= steps; ++i) {
      In().PointerMove(from + Vec2(swipe * float(i) / float(steps), 0));
      Frames(1, dt);
    }
    In().PointerUp();
    Frames(2, dt);
    EXPECT_NEAR(std::remainder(rig->heading() - before, 360.f), 135.f, 1e-2f);
  }
  eng::Screen::Reset();
}

}  // namespace
