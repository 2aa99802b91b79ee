// The arithmetic of the player camera: the aiming cone, the sign of a plain drag,
// the swing angle and the rise and fall.
#include "camera/camera_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Vec2;
using eng::Vec3;
namespace rules = golf::camera_rules;

TEST(CameraRules, AimAngleIsMeasuredFromTheForwardAxis) {
  EXPECT_FLOAT_EQ(rules::AimAngle({0, 0, -1}), 180.f);
  EXPECT_FLOAT_EQ(rules::AimAngle({0, 0, 1}), 0.f);
  EXPECT_FLOAT_EQ(rules::AimAngle({1, 0, 0}), 90.f);
  EXPECT_FLOAT_EQ(rules::AimAngle({-3, 0, 0}), 90.f);
  EXPECT_NEAR(rules::AimAngle({1, 0, -1}), 135.f, 1e-4f);
  EXPECT_FLOAT_EQ(rules::AimAngle({0, 0, 0}), 0.f);       // no drag yet
  EXPECT_FLOAT_EQ(rules::AimAngle({1e-16f, 0, 0}), 0.f);  // lengths' product below 1e-15
  EXPECT_FLOAT_EQ(rules::AimAngle({1e-9f, 0, 0}), 90.f);
}

TEST(CameraRules, AimingConeTable) {
  // The template's cone: 120 degrees, speeds 0.1 at the edge, 0.3 at the centre.
  const float minS = 0.1f, maxS = 0.3f, cone = 120.f, pointer = 0.7f;
  const float s60 = std::sin(60.f * eng::kDeg2Rad), c60 = std::cos(60.f * eng::kDeg2Rad);
  const float s50 = std::sin(50.f * eng::kDeg2Rad), c50 = std::cos(50.f * eng::kDeg2Rad);
  struct Case {
    const char* name;
    Vec3 v;
    float expected;
  };
  const float atSide = maxS + (minS - maxS) * (90.f / cone);  // 0.15
  const Case cases[] = {
      {"straight down (B = 180): no turn", {0, 0, -1}, 0.f},
      {"down and right at 45 degrees (B = 135): outside the cone", {1, 0, -1}, 0.f},
      {"down and left at 45 degrees (B = 135): outside the cone", {-1, 0, -1}, 0.f},
      {"straight right (B = 90): +speed", {1, 0, 0}, atSide},
      {"straight left (B = 90): -speed", {-2, 0, 0}, -atSide},
      {"right, 40 degrees below the side (B = 130): outside", {s50, 0, -c50}, 0.f},
      {"right, 20 degrees below the side (B = 110)",
       {std::cos(20.f * eng::kDeg2Rad), 0, -std::sin(20.f * eng::kDeg2Rad)},
       maxS + (minS - maxS) * (110.f / cone)},
      {"no drag yet (B = 0, v.x = 0): the pointer's movement", {0, 0, 0}, pointer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(rules::AimingInput(c.v, minS, maxS, cone, pointer), c.expected, 1e-5f);
  }
  // Right at the edge of the cone: turning to the right, never to the left.
  const Vec3 edgeRight{s60, 0, -c60};  // B = 120
  const Vec3 edgeLeft{-s60, 0, -c60};
  const float b = rules::AimAngle(edgeRight);
  EXPECT_NEAR(b, 120.f, 1e-3f);
  EXPECT_NEAR(rules::AimingInput(edgeRight, minS, maxS, b, pointer), minS, 1e-6f);
  EXPECT_FLOAT_EQ(rules::AimingInput(edgeLeft, minS, maxS, rules::AimAngle(edgeLeft), pointer),
                  0.f);
}

TEST(CameraRules, StraightSidewaysUsesTheClampedRatio) {
  // B = 90 gives maxSpeed + (minSpeed - maxSpeed) * clamp(90 / cone, 0, 1).
  EXPECT_NEAR(rules::AimingInput({1, 0, 0}, 0.1f, 0.3f, 90.f, 0.f), 0.1f, 1e-6f);   // ratio 1
  EXPECT_NEAR(rules::AimingInput({1, 0, 0}, 0.1f, 0.3f, 180.f, 0.f), 0.2f, 1e-6f);  // ratio 0.5
  EXPECT_FLOAT_EQ(rules::AimingInput({1, 0, 0}, 0.1f, 0.3f, 60.f, 0.f), 0.f);       // outside
  // Straight down turns only with a cone of the whole half-circle, and then by the
  // pointer (v.x = 0).
  EXPECT_FLOAT_EQ(rules::AimingInput({0, 0, -1}, 0.1f, 0.3f, 180.f, 0.4f),
                  0.f);  // B = cone, v.x = 0
}

TEST(CameraRules, APlainDragTurnsTheOtherWayBelowTheBall) {
  EXPECT_FLOAT_EQ(rules::OrbitDragInput(2.f, 600.f, 400.f), 2.f);   // above
  EXPECT_FLOAT_EQ(rules::OrbitDragInput(2.f, 400.f, 400.f), 2.f);   // level with it
  EXPECT_FLOAT_EQ(rules::OrbitDragInput(2.f, 399.f, 400.f), -2.f);  // below
  EXPECT_FLOAT_EQ(rules::OrbitDragInput(-1.5f, 100.f, 400.f), 1.5f);
}

TEST(CameraRules, FlatDirectionIgnoresHeightAndTinyDistances) {
  const Vec2 d = rules::FlatDirection({1, 5, 1}, {4, -2, 5});
  EXPECT_NEAR(d.x, 0.6f, 1e-6f);
  EXPECT_NEAR(d.y, 0.8f, 1e-6f);
  EXPECT_EQ(rules::FlatDirection({1, 0, 1}, {1, 9, 1}), Vec2(0));
  EXPECT_EQ(rules::FlatDirection({0, 0, 0}, {1e-6f, 0, 0}), Vec2(0));
}

TEST(CameraRules, SwingAngleSignFollowsTheCrossProduct) {
  const Vec2 toHole{0, 1};
  EXPECT_FLOAT_EQ(rules::SwingAngle(toHole, {0, 1}), 0.f);
  // Camera to the left of the line behind the ball, looking right of the hole.
  const float s = std::sin(30.f * eng::kDeg2Rad), c = std::cos(30.f * eng::kDeg2Rad);
  EXPECT_NEAR(rules::SwingAngle(toHole, {s, c}), -30.f, 1e-4f);
  EXPECT_NEAR(rules::SwingAngle(toHole, {-s, c}), 30.f, 1e-4f);
  EXPECT_NEAR(rules::SwingAngle(toHole, {0, -1}), 180.f, 1e-4f);  // facing away: cross 0
  EXPECT_FLOAT_EQ(rules::SwingAngle({0, 0}, {0, 1}), 0.f);        // on the hole
  EXPECT_FLOAT_EQ(rules::SwingAngle(toHole, {0, 0}), 0.f);
}

TEST(CameraRules, RiseAndFallTable) {
  struct Case {
    const char* name;
    bool nearPot, shotReady, vertCamBefore;
    rules::Vertical motion;
    bool vertCamAfter;
  };
  const Case cases[] = {
      {"near and ready: rise", true, true, false, rules::Vertical::Rise, true},
      {"near and ready, already rising", true, true, true, rules::Vertical::Rise, true},
      {"away and ready: fall", false, true, true, rules::Vertical::Fall, false},
      {"away and not ready: fall", false, false, true, rules::Vertical::Fall, false},
      {"near, aiming, rise begun: keep rising", true, false, true, rules::Vertical::Rise, true},
      {"near, not ready, no rise begun: hold", true, false, false, rules::Vertical::Hold, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool vertCam = c.vertCamBefore;
    EXPECT_EQ(rules::VerticalMotion(c.nearPot, c.shotReady, vertCam), c.motion);
    EXPECT_EQ(vertCam, c.vertCamAfter);
  }
}

TEST(CameraRules, RiseMayPassOneForAFrameThenSnaps) {
  EXPECT_FLOAT_EQ(rules::Rise(0.5f, 0.6f, 0.5f), 0.8f);
  EXPECT_FLOAT_EQ(rules::Rise(0.9f, 0.6f, 0.5f), 1.2f);  // past 1 for one frame
  EXPECT_FLOAT_EQ(rules::Rise(1.2f, 0.6f, 0.5f), 1.f);   // then exactly 1
  EXPECT_FLOAT_EQ(rules::Rise(1.f, 0.6f, 0.5f), 1.f);
  EXPECT_FLOAT_EQ(rules::Fall(1.f, 0.6f, 0.5f), 0.7f);
  EXPECT_FLOAT_EQ(rules::Fall(0.6f, 0.6f, 0.5f), 0.3f);  // below 0.5 for one frame
  EXPECT_FLOAT_EQ(rules::Fall(0.3f, 0.6f, 0.5f), 0.5f);  // then exactly 0.5
  EXPECT_FLOAT_EQ(rules::Fall(0.5f, 0.6f, 0.5f), 0.5f);
}

}  // namespace
