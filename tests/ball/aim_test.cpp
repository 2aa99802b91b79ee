// The arithmetic of the shot: drag to offset, power, cancel zone, strike direction.
#include "ball/aim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Vec2;
using eng::Vec3;
namespace aim = golf::aim;

constexpr float kSensitivity = 2.f;  // world units per 100 pixels
constexpr float kDistance = 3.f;     // draggerDistance
constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
  EXPECT_NEAR(a.z, b.z, kEps) << what;
}

struct DragCase {
  const char* name;
  Vec2 end;         // pointer, the press being at (500, 500); screen y grows upwards
  Vec3 local;       // expected offset before turning and clamping
  Vec3 world;       // expected distanceCovered at heading 0
  float power;      // expected power fraction
  bool cancelling;  // inside a cancel zone of 0.5
};

TEST(AimDrag, PointerToOffsetTable) {
  const Vec2 start{500, 500};
  const DragCase cases[] = {
      {"straight down", {500, 400}, {0, 0, -2}, {0, 0, -2}, 2.f / 3.f, false},
      {"straight up has no depth", {500, 650}, {0, 0, 0}, {0, 0, 0}, 0.f, true},
      {"up and right keeps only the side", {560, 700}, {1.2f, 0, 0}, {1.2f, 0, 0}, 0.4f, false},
      {"sideways left", {400, 500}, {-2, 0, 0}, {-2, 0, 0}, 2.f / 3.f, false},
      {"down and left", {440, 420}, {-1.2f, 0, -1.6f}, {-1.2f, 0, -1.6f}, 2.f / 3.f, false},
      // 400 px down = 8 units, clamped to 3: full power exactly.
      {"long pull is clamped", {500, 100}, {0, 0, -8}, {0, 0, -3}, 1.f, false},
      // 300 left, 400 down = 10 units along (-0.6, -0.8): clamped keeps the direction.
      {"long diagonal keeps direction", {200, 100}, {-6, 0, -8}, {-1.8f, 0, -2.4f}, 1.f, false},
      {"tiny pull is in the cancel zone",
       {505, 490},
       {0.1f, 0, -0.2f},
       {0.1f, 0, -0.2f},
       std::sqrt(0.05f) / 3.f,
       true},
      {"no movement", {500, 500}, {0, 0, 0}, {0, 0, 0}, 0.f, true},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    const aim::Drag d = aim::FromPointer(start, c.end, kSensitivity, 0.f, kDistance);
    ExpectNear(d.originalDistanceCovered, c.local, "local offset");
    ExpectNear(d.distanceCovered, c.world, "distanceCovered");
    EXPECT_NEAR(aim::PowerFraction(d.distanceCovered, kDistance), c.power, kEps);
    EXPECT_EQ(aim::IsCancelling(d.distanceCovered, 0.5f), c.cancelling);
    EXPECT_LE(aim::PowerFraction(d.distanceCovered, kDistance), 1.f + kEps);
  }
}

TEST(AimDrag, CancelZoneBoundaryIsOutside) {
  // Exactly at cancelOffset the shot is not cancelled; just short of it, it is.
  EXPECT_FALSE(aim::IsCancelling({0, 0, -0.5f}, 0.5f));
  EXPECT_TRUE(aim::IsCancelling({0, 0, -0.4999f}, 0.5f));
}

TEST(AimDrag, FullPowerStartsAtPointNinetyNine) {
  struct Case {
    float power;
    bool full;
  };
  const Case cases[] = {{0.f, false}, {0.5f, false}, {0.989f, false}, {0.99f, true}, {1.f, true}};
  for (const Case& c : cases) EXPECT_EQ(aim::IsFullPower(c.power), c.full) << c.power;
  // A pull of 0.99 of the distance counts as full.
  const aim::Drag d = aim::FromPointer({0, 0}, {0, -148.5f}, kSensitivity, 0.f, kDistance);
  EXPECT_NEAR(aim::PowerFraction(d.distanceCovered, kDistance), 0.99f, kEps);
  EXPECT_TRUE(aim::IsFullPower(aim::PowerFraction(d.distanceCovered, kDistance)));
}

struct HeadingCase {
  const char* name;
  float heading;    // camera yaw, degrees
  Vec2 end;         // press at (500, 500)
  Vec3 impulseDir;  // expected unit direction of the strike in the world
};

TEST(AimStrike, ImpulseDirectionUnderTurnedCamera) {
  // Pulling straight down always sends the ball where the camera looks; pulling left
  // sends it to the camera's right.
  const HeadingCase cases[] = {
      {"camera forward, pull down", 0.f, {500, 400}, {0, 0, 1}},
      {"camera looks +X, pull down", 90.f, {500, 400}, {1, 0, 0}},
      {"camera looks -Z, pull down", 180.f, {500, 400}, {0, 0, -1}},
      {"camera looks -X, pull down", 270.f, {500, 400}, {-1, 0, 0}},
      {"camera forward, pull left", 0.f, {400, 500}, {1, 0, 0}},
      {"camera looks +X, pull left", 90.f, {400, 500}, {0, 0, -1}},
      {"camera at 45, pull down", 45.f, {500, 400}, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {"camera forward, pull down-left", 0.f, {400, 400}, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const aim::Drag d = aim::FromPointer({500, 500}, c.end, kSensitivity, c.heading, kDistance);
    EXPECT_NEAR(d.distanceCovered.y, 0.f, kEps);
    const float t = aim::PowerFraction(d.distanceCovered, kDistance);
    const Vec3 impulse = aim::StrikeImpulse(d.distanceCovered, 20.f, false, 1.5f, t);
    EXPECT_NEAR(impulse.y, 0.f, kEps);
    ExpectNear(eng::Normalized(impulse), c.impulseDir, "direction");
    // The turn keeps the length, so the power does not depend on the camera.
    EXPECT_NEAR(eng::Magnitude(d.distanceCovered), eng::Magnitude(d.originalDistanceCovered), kEps);
  }
}

TEST(AimStrike, ImpulseSizeTable) {
  struct Case {
    const char* name;
    Vec3 offset;
    bool nearPot;
    float power;
    Vec3 impulse;
  };
  // impactForce 20, nearPotForce 0.5
  const Case cases[] = {
      {"full pull back", {0, 0, -3}, false, 1.f, {0, 0, 60}},
      {"half pull", {0, 0, -1.5f}, false, 0.5f, {0, 0, 15}},
      {"near the pot", {0, 0, -3}, true, 1.f, {0, 0, 30}},
      {"vertical part ignored", {1, 0.7f, 0}, false, 0.5f, {-10, 0, 0}},
      {"no horizontal offset", {0, 0.4f, 0}, false, 1.f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(aim::StrikeImpulse(c.offset, 20.f, c.nearPot, 0.5f, c.power), c.impulse, "impulse");
  }
  EXPECT_FALSE(aim::HasHorizontalOffset({0, 1, 0}));
  EXPECT_TRUE(aim::HasHorizontalOffset({0, 0, -0.01f}));
}

TEST(AimLooks, BlinkAndLineWidth) {
  // Blinking speed 2: period 1 s; 0 at t = 0, 1 at t = 0.5, back to 0 at t = 1.
  struct Case {
    float time, expected;
  };
  for (const Case& c : {Case{0.f, 0.f}, Case{0.25f, 0.5f}, Case{0.5f, 1.f}, Case{0.75f, 0.5f},
                        Case{1.f, 0.f}, Case{10.5f, 1.f}})
    EXPECT_NEAR(aim::BlinkFraction(c.time, 2.f), c.expected, kEps) << c.time;
  EXPECT_FLOAT_EQ(aim::AimLineEndWidth(0.1f, 0.5f, 0.f), 0.1f);
  EXPECT_FLOAT_EQ(aim::AimLineEndWidth(0.1f, 0.5f, 0.5f), 0.3f);
  EXPECT_FLOAT_EQ(aim::AimLineEndWidth(0.1f, 0.5f, 2.f), 0.5f);  // clamped
  ExpectNear(aim::Lowered({1, 2, 3}), {1, 2 - aim::kAimLineDrop, 3}, "lowered");
}

TEST(AimSwing, ClubMovesTowardsBallAtPowerSpeed) {
  // speed 10 at power 0.5 = 5 units/s; one 0.1 s frame moves 0.5 towards the ball.
  ExpectNear(aim::SwingStep({0, 0, -3}, {0, 0, 0}, 10.f, 0.5f, 0.1f), {0, 0, -2.5f}, "step");
  // On top of the ball there is no direction: it stays.
  ExpectNear(aim::SwingStep({0, 0, 0}, {0, 0, 0}, 10.f, 1.f, 0.1f), {0, 0, 0}, "no direction");
}

}  // namespace
