// The ball's particle effects: the strike puff scaled by power, sparks on walls and
// obstacles scaled by horizontal speed, dust only from a bounce on the ground,
// fireworks at the hole and the force particles at full power.
#include <gtest/gtest.h>

#include "ball/ball_fixture.h"
#include "ball/player_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "support/engine_test.h"

namespace {

using eng::Vec3;

// Calls the effect methods directly with hand-made collisions, so no real impact has to be staged.
// The velocity is set on the ball's body, because the collision built here carries none.
class ParticleEffectsTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    fx = player->GetComponent<golf::PlayerEffects>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use fx without
    // checking it.
    ASSERT_NE(fx, nullptr);
  }
  static eng::Collision Contact(const char* tag, Vec3 point, Vec3 normal) {
    eng::Collision c;
    c.tag = tag;
    c.contacts.push_back({point, normal, 0.f, nullptr, nullptr});
    return c;
  }
  golf::PlayerEffects* fx = nullptr;
};

TEST_F(ParticleEffectsTest, SparkScalesWithHorizontalSpeedUpToForty) {
  struct Case {
    Vec3 velocity;
    float lifetime, speed, size;
  };
  // k is the horizontal speed over 40, held to at most 1. The expected values are lifetime 1 + 2k,
  // speed 5 + 17.5k and size 0.25 + 0.5k. At 20 along -z, k is 0.5, which gives 2, 13.75 and 0.5.
  const Case cases[] = {
      {{40, 0, 0}, 3.f, 22.5f, 0.75f},   // k = 1
      {{30, 9, 40}, 3.f, 22.5f, 0.75f},  // horizontal 50: still k = 1
      {{0, 0, -20}, 2.f, 13.75f, 0.5f},  // k = 0.5
      {{0, -30, 0}, 1.f, 5.f, 0.25f},    // falling straight down: k = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z);
    // No frame runs between this and the effect call, so gravity and drag cannot change the speed
    // under test.
    rb->SetVelocity(c.velocity);
    const Vec3 at{1, 0.2f, 2}, normal{-1, 0, 0};
    eng::ParticleSystem* ps = fx->SparkEffect(Contact("Wall", at, normal));
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constant(), c.lifetime);
    EXPECT_FLOAT_EQ(ps->main.startSpeed.constant(), c.speed);
    EXPECT_FLOAT_EQ(ps->main.startSize.constant(), c.size);
    EXPECT_TRUE(ps->isPlaying());
    // The particle system may sit on a child of the copy, so position and facing are checked on
    // the root.
    eng::Transform& copy = ps->transform().root();
    EXPECT_NE(&copy, &player->transform()) << "the spark is a copy in the world";
    EXPECT_NEAR(eng::Magnitude(copy.position() - at), 0.f, 1e-4f);
    EXPECT_NEAR(eng::Magnitude(copy.forward() - normal), 0.f, 1e-4f);
  }
}

TEST_F(ParticleEffectsTest, SparkCopiesAreGoneAfterHalfASecond) {
  rb->SetVelocity({10, 0, 0});
  eng::ParticleSystem* ps = fx->SparkEffect(Contact("Obstacle", {0, 0.2f, 1}, {0, 0, -1}));
  ASSERT_NE(ps, nullptr);
  // The Ref turns false once the object is destroyed, which a raw pointer could not show.
  eng::Ref<eng::GameObject> copy(&ps->transform().root().gameObject());
  // The two waits bracket the half second: 20 frames are about 0.33 s and 40 frames about 0.67 s.
  Frames(20);
  EXPECT_TRUE(copy) << "still sparking at a third of a second";
  Frames(20);
  EXPECT_FALSE(copy);
  // The template on the ball is untouched.
  EXPECT_NE(player->transform().Find("Spark"), nullptr);
}

TEST_F(ParticleEffectsTest, DustOnlyFromABounceAndScaledByItsSpeed) {
  struct Case {
    float up;
    bool dust;
    float lifetime, size, speed;
  };
  // k is the upward speed over 20, held to at most 1. The expected values are lifetime 0.15 +
  // 0.1k, size 0.5 + 0.5k and speed 5 + 5k. At the limit of 1, k is 0.05, which gives 0.155, 0.525
  // and 5.25.
  const Case cases[] = {
      {20.f, true, 0.25f, 1.f, 10.f},      // k = 1
      {35.f, true, 0.25f, 1.f, 10.f},      // k clamped to 1
      {10.f, true, 0.2f, 0.75f, 7.5f},     // k = 0.5
      {1.f, true, 0.155f, 0.525f, 5.25f},  // the bounce limit itself
      {0.99f, false, 0, 0, 0},             // below the limit
      {0.f, false, 0, 0, 0},
      {-6.f, false, 0, 0, 0},  // still falling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.up);
    // The sideways 3 is the same in each case, so only the upward part decides whether there is
    // dust.
    rb->SetVelocity({3, c.up, 0});
    eng::ParticleSystem* ps = fx->FallEffect(Contact("Ground", {0, 0, 0}, {0, 1, 0}));
    if (!c.dust) {
      EXPECT_EQ(ps, nullptr);
      continue;
    }
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constant(), c.lifetime);
    EXPECT_FLOAT_EQ(ps->main.startSize.constant(), c.size);
    EXPECT_FLOAT_EQ(ps->main.startSpeed.constant(), c.speed);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(eng::Magnitude(ps->transform().root().forward() - Vec3(0, 1, 0)), 0.f, 1e-4f);
  }
}

TEST_F(ParticleEffectsTest, ContactWithoutPointsMakesNothing) {
  // This velocity is enough for both sparks and dust, so the null results come from the empty
  // contact list alone.
  rb->SetVelocity({40, 5, 0});
  eng::Collision none;
  none.tag = "Wall";
  EXPECT_EQ(fx->SparkEffect(none), nullptr);
  none.tag = "Ground";
  EXPECT_EQ(fx->FallEffect(none), nullptr);
}

TEST_F(ParticleEffectsTest, StrikePuffGrowsWithPower) {
  eng::ParticleSystem* hit =
      player->transform().Find("Hit")->gameObject().GetComponent<eng::ParticleSystem>();
  ASSERT_NE(hit, nullptr);
  // The same particle system is reused from strong to weak, so each strike must set its values
  // afresh rather than add to the last ones. At power 0.5 the lifetime is 0.1875 and the size
  // 0.5625.
  for (float power : {1.f, 0.5f, 0.f}) {
    SCOPED_TRACE(power);
    // Power is the length of the pull as a fraction of draggerDistance, so this pull yields
    // exactly the wanted power.
    pc->distanceCovered = Vec3(0, 0, -pc->draggerDistance * power);
    fx->HitEffect();
    EXPECT_FLOAT_EQ(fx->lerpNormalized, power);
    EXPECT_FLOAT_EQ(hit->main.startLifetime.constant(), 0.125f * (1 + power));
    EXPECT_FLOAT_EQ(hit->main.startSize.constant(), 0.375f * (1 + power));
    EXPECT_FLOAT_EQ(hit->main.duration, 0.125f * (1 + power));
    EXPECT_TRUE(hit->isPlaying());
  }
}

TEST_F(ParticleEffectsTest, FireworksAtTheHoleAndForceParticlesOnDemand) {
  fx->WinEffect();
  eng::GameObject* fireworks = nullptr;
  // The ball's own effect holder can carry the same tag, so only an object without a parent is
  // taken as the copy.
  for (eng::GameObject* go : eng::GameObject::FindGameObjectsWithTag("Effects"))
    if (go->transform().parent() == nullptr) fireworks = go;
  ASSERT_NE(fireworks, nullptr) << "the copy carries the effects tag the win panel clears";
  // The pot area stands at z 25, and the copy must face straight up.
  EXPECT_NEAR(eng::Magnitude(fireworks->transform().position() - Vec3(0, 0, 25)), 0.f, 1e-4f);
  EXPECT_NEAR(eng::Magnitude(fireworks->transform().forward() - Vec3(0, 1, 0)), 0.f, 1e-4f);
  auto* ps = fireworks->GetComponent<eng::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->isPlaying());

  ASSERT_NE(fx->forcePs, nullptr);
  fx->ForceEffect(true);
  EXPECT_TRUE(fx->forcePs->isPlaying());
  // Asking again while the particles play must leave them playing, not toggle them off.
  fx->ForceEffect(true);
  EXPECT_TRUE(fx->forcePs->isPlaying());
  fx->ForceEffect(false);
  EXPECT_FALSE(fx->forcePs->isPlaying());
}

}  // namespace

namespace {

// Starts from the plain engine fixture, so there is no course, camera or ball template to supply
// effects.
class BareBallEffectsTest : public testing_support::EngineTest {};

// A ball whose template gives no effects is dressed from the effect templates.
TEST_F(BareBallEffectsTest, MissingEffectsComeFromTheEffectTemplates) {
  eng::GameObject* ball = scene().CreateGameObject("Ball");
  eng::Rigidbody* body = ball->AddComponent<eng::Rigidbody>();
  ball->AddComponent<eng::SphereCollider>();
  auto* fx = ball->AddComponent<golf::PlayerEffects>();
  // One frame lets the new components start up before their children are looked for.
  Frames(1);
  for (const char* name : {"Spark", "Fall", "Hit", "Win", "Force"}) {
    SCOPED_TRACE(name);
    eng::Transform* holder = ball->transform().Find(name);
    ASSERT_NE(holder, nullptr);
    // Passing true includes inactive objects, which matters because the Spark holder is switched
    // off.
    EXPECT_NE(holder->gameObject().GetComponentInChildren<eng::ParticleSystem>(true), nullptr);
  }
  EXPECT_FALSE(ball->transform().Find("Spark")->gameObject().activeSelf());
  EXPECT_EQ(ball->transform().Find("Win")->gameObject().tag, "Effects");
  ASSERT_NE(fx->forcePs, nullptr);

  body->SetVelocity({40, 0, 0});
  eng::Collision wall;
  wall.tag = "Wall";
  wall.contacts.push_back({Vec3(1, 0, 0), Vec3(-1, 0, 0), 0.f, nullptr, nullptr});
  eng::ParticleSystem* ps = fx->SparkEffect(wall);
  ASSERT_NE(ps, nullptr);
  // A horizontal speed of 40 gives k = 1, so the speed is 5 + 17.5, the same as on the templated
  // ball.
  EXPECT_FLOAT_EQ(ps->main.startSpeed.constant(), 22.5f);
  EXPECT_TRUE(ps->isPlaying());
  // With this stop action the copy removes itself once its particles have ended.
  EXPECT_EQ(ps->main.stopAction, eng::ParticleSystemStopAction::Destroy);
}

}  // namespace
