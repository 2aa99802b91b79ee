// The ready circle under the ball: hidden while the ball rolls, growing and fading
// in when it is ready, following the pull while aiming, growing again from its size
// after a cancelled aim, and lying on the ground under the ball while it spins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ball/ball_fixture.h"
#include "ball/ready_circle_movement.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace {

using eng::Vec2;
using eng::Vec3;

class ReadyCircleTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    eng::Transform* t = player->transform().Find("Ready Circle");
    ASSERT_NE(t, nullptr);
    circle = t->gameObject().GetComponent<golf::ReadyCircleMovement>();
    sprite = t->gameObject().GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(sprite, nullptr);
    WaitUntilReady();
    // Let the first growth finish.
    for (int i = 0; i < 300 && !circle->circleGrown; ++i) Frames(1);
    ASSERT_TRUE(circle->circleGrown);
  }
  float Size() const { return circle->transform().localScale().x; }
  float Alpha() const { return sprite->color.a; }
  // The opacity the circle shows at a size it is not growing through.
  float AlphaAt(float size) const {
    float scan = 0.f;
    circle->ScanSteps(size, scan);
    return circle->OpacityFor(scan);
  }

  golf::ReadyCircleMovement* circle = nullptr;
  eng::SpriteRenderer* sprite = nullptr;
};

TEST_F(ReadyCircleTest, HiddenWhileRollingThenGrowsFromInitialSizeAndEndsOpaque) {
  EXPECT_FLOAT_EQ(Size(), circle->finalCircleSize);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);

  rb->SetVelocity({0, 0, 3});
  Frames(2);
  ASSERT_FALSE(pc->shotReady);
  EXPECT_EQ(circle->transform().localScale(), Vec3(0));
  EXPECT_FALSE(circle->circleGrown);

  // The first frame it shows again it is at its initial size and nearly transparent.
  for (int i = 0; i < 900 && Size() == 0.f; ++i) Frames(1);
  ASSERT_TRUE(pc->shotReady);
  EXPECT_FLOAT_EQ(Size(), circle->initialCircleSize);
  EXPECT_NEAR(Alpha(), circle->initialCircleOpacity, 0.02f);

  float lastSize = Size(), lastAlpha = Alpha();
  int frames = 0;
  while (!circle->circleGrown && frames++ < 300) {
    Frames(1);
    EXPECT_GE(Size(), lastSize);
    EXPECT_GE(Alpha(), lastAlpha - 1e-5f);
    lastSize = Size();
    lastAlpha = Alpha();
  }
  ASSERT_TRUE(circle->circleGrown);
  EXPECT_FLOAT_EQ(Size(), circle->finalCircleSize);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  EXPECT_FALSE(circle->isCircleGrowerRunning);
  // Growth takes about (final - initial) / speed seconds at 60 frames a second.
  const float expected =
      (circle->finalCircleSize - circle->initialCircleSize) / circle->circleGrowingSpeed * 60.f;
  EXPECT_NEAR(float(frames), expected, 3.f);
  // A finished growth stays finished: full size, opaque, nothing restarted.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_FLOAT_EQ(Size(), circle->finalCircleSize);
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_FALSE(circle->isCircleGrowerRunning);
    EXPECT_FALSE(circle->midCancel);
  }
}

TEST_F(ReadyCircleTest, SizeAndAlphaFollowThePull) {
  const float lo = circle->initialCircleSize, hi = circle->finalCircleSize;
  const float cancel = pc->cancelOffset;
  const float unitsPerPixel = pc->draggerSensitivity / 100.f;

  Press();
  EXPECT_FLOAT_EQ(Size(), hi) << "a press without a pull shows the full circle";
  EXPECT_FLOAT_EQ(Alpha(), 1.f);

  struct Case {
    float pull;  // fraction of the cancel offset
    float size;  // expected size, from initial (0) to final (1)
  };
  const Case cases[] = {{0.25f, 0.75f}, {0.5f, 0.5f}, {0.9f, 0.1f}, {1.f, 0.f}, {2.5f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pull);
    HoldAt({0, -c.pull * cancel / unitsPerPixel}, 2);
    ASSERT_NEAR(eng::Magnitude(pc->distanceCovered), c.pull * cancel, 1e-3f);
    const float size = lo + (hi - lo) * c.size;
    EXPECT_NEAR(Size(), size, 1e-3f);
    EXPECT_FLOAT_EQ(circle->transform().localScale().y, Size());
    // Opacity grows with the size: at the initial size it is nearly the initial opacity.
    const float expectedAlpha =
        circle->initialCircleOpacity +
        (circle->finalCircleOpacity - circle->initialCircleOpacity) * c.size;
    EXPECT_NEAR(Alpha(), expectedAlpha, 0.02f);
    EXPECT_NEAR(Alpha(), AlphaAt(Size()), 1e-5f);
  }
}

TEST_F(ReadyCircleTest, CancelledAimGrowsAgainFromThePresentSize) {
  const float cancel = pc->cancelOffset;
  const float unitsPerPixel = pc->draggerSensitivity / 100.f;
  Press();
  HoldAt({0, -0.75f * cancel / unitsPerPixel}, 2);
  const float cut = Size();
  ASSERT_LT(cut, circle->finalCircleSize);
  Release();
  ASSERT_TRUE(pc->shotReady) << "a release in the cancel zone makes no shot";

  float smallest = cut;
  for (int i = 0; i < 300 && !circle->circleGrown; ++i) {
    Frames(1);
    smallest = std::min(smallest, Size());
  }
  EXPECT_TRUE(circle->circleGrown);
  EXPECT_NEAR(smallest, cut, 1e-4f) << "the regrowth must not restart from the initial size";
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
}

TEST_F(ReadyCircleTest, StrikeHidesTheCircle) {
  Shot({0, -200});
  for (int i = 0; i < 120 && pc->shotReady; ++i) Frames(1);
  Frames(1);
  EXPECT_FALSE(pc->shotReady);
  EXPECT_EQ(circle->transform().localScale(), Vec3(0));
  EXPECT_FALSE(circle->isCircleGrowerRunning);
}

TEST_F(ReadyCircleTest, LiesOnTheGroundUnderTheBallTurnedWithTheViewAndSpins) {
  // The ball rolled to rest in any pose: the ring still lies flat under it.
  player->transform().SetRotation(
      eng::quat::AngleAxis(130.f, glm::normalize(Vec3(1, 0.4f, -0.7f))));
  for (float heading : {0.f, 90.f, 215.f}) {
    SCOPED_TRACE(heading);
    TurnCamera(heading);
    Frames(1);
    // Its face points straight up or down, whatever the camera's pitch.
    EXPECT_NEAR(std::fabs(circle->transform().forward().y), 1.f, 1e-3f);
    const Vec3 ball = player->transform().position();
    const Vec3 at = circle->transform().position();
    EXPECT_NEAR(at.x, ball.x, 1e-4f);
    EXPECT_NEAR(at.z, ball.z, 1e-4f);
    EXPECT_NEAR(at.y, ball.y - circle->groundOffset, 1e-4f);
    const Vec3 right = circle->transform().right();
    Frames(1);
    const float turned =
        std::acos(std::clamp(glm::dot(right, circle->transform().right()), -1.f, 1.f));
    EXPECT_NEAR(glm::degrees(turned), circle->circleRotationSpeed / 60.f, 0.05f);
  }
}

}  // namespace
