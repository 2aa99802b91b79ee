/*
 * Runs virtual cameras in a small scene and checks where eng::CameraBrain puts the real camera. A
 * test places or changes virtual cameras, runs frames with a chosen time step, then reads the
 * brain's position and blend state. Changes show up after a frame has run, so a Frames call comes
 * between setting something and checking it. Orbit and follow cameras work from a target object,
 * the ball at (1, 0, 2).
 */
#include <gtest/gtest.h>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/render/camera.h"
#include "support/engine_test.h"

namespace {

using eng::Vec3;

class CameraRigTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    target = scene().CreateGameObject("Ball");
    target->transform().SetPosition({1, 0, 2});
    auto* cam = scene().CreateGameObject("Main Camera");
    cam->AddComponent<eng::Camera>();
    brain = cam->AddComponent<eng::CameraBrain>();
    // With a linear blend of one second, progress equals the seconds passed, which makes the
    // expected positions easy to work out.
    brain->defaultBlend = {eng::BlendStyle::Linear, 1.f};
    // No pointer input unless a test provides some.
    eng::CameraInput::SetProvider([](std::string_view) { return 0.f; });
  }
  // With no follow or look-at target the camera stays at `pos`, so the brain's position tells
  // which camera is live.
  eng::VirtualCamera* Fixed(const std::string& name, const Vec3& pos, int priority) {
    auto* go = scene().CreateGameObject(name);
    go->transform().SetPosition(pos);
    auto* v = go->AddComponent<eng::VirtualCamera>();
    v->priority = priority;
    return v;
  }
  eng::OrbitCamera* Orbit(int priority = 10) {
    auto* go = scene().CreateGameObject("Player Camera");
    auto* o = go->AddComponent<eng::OrbitCamera>();
    o->follow = target;
    o->lookAt = target;
    o->priority = priority;
    // Each orbit is a height above the target and a distance from it: {2, 4} sits 2 up and 4 away.
    o->lowOrbit = {0, 2};
    o->middleOrbit = {2, 4};
    o->highOrbit = {6, 3};
    return o;
  }
  Vec3 CameraPosition() { return brain->transform().position(); }

  eng::GameObject* target = nullptr;
  eng::CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, HighestPriorityIsLiveAndTiesGoToTheLastEnabled) {
  auto* a = Fixed("A", {0, 0, 0}, 5);
  auto* b = Fixed("B", {10, 0, 0}, 7);
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  EXPECT_TRUE(b->isLive());
  EXPECT_FALSE(a->isLive());
  EXPECT_EQ(CameraPosition(), Vec3(10, 0, 0));  // the first frame cuts
  EXPECT_FALSE(brain->isBlending());
  auto* c = Fixed("C", {20, 0, 0}, 7);
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), c);
  b->gameObject().SetActive(false);
  // The two cameras at priority 7 leave in different ways, one by its object and one by its
  // component, and both ways must take them out of the choice.
  c->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);
}

TEST_F(CameraRigTest, PriorityChangeBlendsOverTheBlendTime) {
  auto* a = Fixed("Overlook", {0, 0, 0}, 1);
  auto* b = Fixed("Player", {10, 0, 0}, 0);
  Frames(1);
  ASSERT_EQ(brain->activeVirtualCamera(), a);
  a->SetPriority(0);
  b->SetPriority(1);
  // The frame that notices the change already counts its own time step, so progress is 0.25 and
  // not 0 after it, and x is a quarter of the way to 10.
  Frames(1, 0.25f);
  EXPECT_TRUE(brain->isBlending());
  EXPECT_FLOAT_EQ(brain->blendProgress(), 0.25f);
  EXPECT_NEAR(CameraPosition().x, 2.5f, 1e-4f);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(brain->blendProgress(), 0.75f);
  EXPECT_NEAR(CameraPosition().x, 7.5f, 1e-4f);
  Frames(1, 0.25f);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(CameraPosition().x, 10.f, 1e-4f);
}

TEST_F(CameraRigTest, FirstCustomBlendTimeIsUsedAndEasesInAndOut) {
  auto* a = Fixed("Overlook", {0, 0, 0}, 1);
  auto* b = Fixed("Player", {10, 0, 0}, 0);
  brain->SetCustomBlendTime(0, 5.f);
  // The entry at index 0 exists only after SetCustomBlendTime, so the order of these two lines
  // matters.
  brain->customBlends[0].blend.style = eng::BlendStyle::EaseInOut;
  Frames(1);
  a->priority = 0;
  b->priority = 1;
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(brain->blendDuration(), 5.f);
  EXPECT_NEAR(brain->blendProgress(), 0.2f, 1e-5f);
  // One second of five is 0.2; eased, that is 0.04 * 2.6 = 0.104, so x is about 1.04 where a
  // linear blend would give 2.
  EXPECT_NEAR(CameraPosition().x, 10.f * (0.2f * 0.2f * (3 - 0.4f)), 1e-3f);  // smoothstep
  // A custom blend for another pair does not apply.
  brain->customBlends[0].from = "Somewhere";
  // Overlook takes over again in the middle of the running blend. The entry no longer matches, so
  // the one-second default is used.
  a->priority = 2;
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(brain->blendDuration(), 1.f);
}

TEST_F(CameraRigTest, SwitchingTheBrainOffAndOnCutsWithoutABlend) {
  auto* overlook = Fixed("Overlook", {0, 0, 0}, 1);
  auto* player = Fixed("Player", {10, 0, 0}, 0);
  Frames(1);
  overlook->priority = 0;
  player->priority = 1;
  Frames(2, 0.1f);
  ASSERT_TRUE(brain->isBlending());
  // The skip button's order: brain off, both off, player on, brain on, overlook on.
  brain->SetEnabled(false);
  player->gameObject().SetActive(false);
  overlook->gameObject().SetActive(false);
  player->gameObject().SetActive(true);
  // Player is the sole active camera when the brain returns, and the brain cuts to it as on a
  // first frame. Overlook comes back later with priority 0 against 1, so it can't start a new
  // blend.
  brain->SetEnabled(true);
  overlook->gameObject().SetActive(true);
  Frames(1, 0.1f);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_EQ(brain->activeVirtualCamera(), player);
  EXPECT_EQ(CameraPosition(), Vec3(10, 0, 0));
}

TEST_F(CameraRigTest, OrbitPlacementFromHeadingAndVerticalValue) {
  auto* orbit = Orbit();
  struct Case {
    float heading, vertical;
    Vec3 offset;  // from the target
  };
  // The offset follows (-r * sin(heading), height, -r * cos(heading)). At vertical 0.25 height and
  // distance are each halfway between {0, 2} and {2, 4}, giving 1 and 3.
  const Case cases[] = {
      {0, 0, {0, 0, -2}},      // low orbit, behind the target
      {0, 0.5f, {0, 2, -4}},   // middle
      {0, 1, {0, 6, -3}},      // high
      {0, 0.25f, {0, 1, -3}},  // halfway between low and middle
      {0, 0.75f, {0, 4, -3.5f}},
      {90, 0.5f, {-4, 2, 0}},  // a quarter turn clockwise seen from above
      {180, 0.5f, {0, 2, 4}},
      {-90, 0.5f, {4, 2, 0}},
      {0, 1.4f, {0, 6, -3}},  // past the top reads as the high orbit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " vertical " << c.vertical);
    orbit->SetHeading(c.heading);
    orbit->SetVerticalValue(c.vertical);
    Frames(1);
    const Vec3 offset = CameraPosition() - target->transform().position();
    EXPECT_NEAR(glm::distance(offset, c.offset), 0.f, 1e-4f);
    // Looking at the target.
    const Vec3 fwd = brain->transform().forward();
    EXPECT_NEAR(glm::dot(fwd, glm::normalize(-c.offset)), 1.f, 1e-4f);
  }
  // The rig's own object sits where the camera is.
  EXPECT_NEAR(glm::distance(orbit->transform().position(), CameraPosition()), 0.f, 1e-5f);
}

TEST_F(CameraRigTest, PositiveHeadingTurnsAgainstTheSwingAngleTowardsTheHole) {
  // Hole straight ahead of the ball (+Z). The swing adds angle x gain to the
  // heading, so the angle must have the opposite sign of the heading's error.
  auto* orbit = Orbit();
  auto swingAngle = [&] {
    const Vec3 ball = target->transform().position();
    const eng::Vec2 a{0, 1};
    eng::Vec2 b{ball.x - orbit->transform().position().x, ball.z - orbit->transform().position().z};
    b = glm::normalize(b);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    float ang = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)) * eng::kRad2Deg;
    // The sign comes from the 2D cross product. For heading 20 the camera looks along (sin 20, cos
    // 20), the cross product is -sin 20, and the angle is -20.
    return a.x * b.y - a.y * b.x < 0 ? -ang : ang;
  };
  for (float h : {20.f, -35.f}) {
    orbit->SetHeading(h);
    Frames(1);
    const float angle = swingAngle();
    EXPECT_NEAR(std::fabs(angle), std::fabs(h), 1e-2f);
    EXPECT_LT(angle * h, 0.f);
  }
}

TEST_F(CameraRigTest, InputProviderIsAskedByAxisNameEveryFrame) {
  auto* orbit = Orbit();
  orbit->xAxis.maxSpeed = 100.f;
  orbit->yAxis.maxSpeed = 1.f;
  std::vector<std::string> asked;
  eng::CameraInput::SetProvider([&](std::string_view axis) {
    asked.emplace_back(axis);
    return axis == "Mouse X" ? 0.5f : -0.2f;
  });
  orbit->SetVerticalValue(0.5f);
  Frames(2, 0.1f);
  // Two frames of 0.5 input * 100 speed * 0.1 s turn the camera by 10 degrees.
  EXPECT_NEAR(orbit->heading(), 2 * 0.5f * 100.f * 0.1f, 1e-4f);
  EXPECT_NEAR(orbit->verticalValue(), 0.5f - 2 * 0.2f * 0.1f, 1e-5f);
  EXPECT_EQ(asked, (std::vector<std::string>{"Mouse X", "Mouse Y", "Mouse X", "Mouse Y"}));
  orbit->inputEnabled = false;
  Frames(1, 0.1f);
  // With input off the provider is not asked at all; its answers are not merely dropped.
  EXPECT_EQ(asked.size(), 4u);
  // The vertical value never leaves 0..1 through input.
  orbit->inputEnabled = true;
  // Sixty frames would lower the value by 1.2 from 0.46, so it must stop at exactly 0.
  Frames(60, 0.1f);
  EXPECT_EQ(orbit->verticalValue(), 0.f);
}

TEST_F(CameraRigTest, OrbitalFollowKeepsItsOffsetAndLooksAtTheTarget) {
  auto* go = scene().CreateGameObject("Follow");
  auto* f = go->AddComponent<eng::OrbitalFollowCamera>();
  f->follow = target;
  f->followOffset = {0, 3, -5};
  f->priority = 50;
  Frames(1);
  // Ball (1, 0, 2) plus offset (0, 3, -5), in world axes until offsetInTargetSpace is set.
  EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(1, 3, -3)), 0.f, 1e-5f);
  target->transform().SetPosition({4, 0, 0});
  target->transform().SetEulerAngles({0, 90, 0});
  f->offsetInTargetSpace = true;
  Frames(1);
  // A yaw of 90 turns the offset into (-5, 3, 0), which is added to the ball at (4, 0, 0). The
  // camera arrives within one frame, without lag.
  EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(-1, 3, 0)), 0.f, 1e-4f);
  // lookAt is never set here, so the follow target is also what the camera looks at.
  EXPECT_NEAR(glm::dot(brain->transform().forward(), glm::normalize(Vec3(5, -3, 0))), 1.f, 1e-4f);
}

}  // namespace
