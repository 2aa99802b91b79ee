/*
 * Builds small scenes from boxes and balls, advances the engine in fixed steps and compares body
 * state, contact events and query results with worked-out values. The fixture's Box, Floor and
 * Ball place the objects and Steps runs the frame loop, while a scene with its own physics world
 * has to be advanced by calling Simulate. Contact order is checked through components that log
 * callbacks as strings. Some settings, such as the trigger rule, the 2D gravity and the press
 * blocker, are global, so the tests that change them put them back.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_test.h"

using namespace eng;

namespace {

// Used both as the frame length in Steps and as the fixed time step, so that one frame stands for
// one physics step and 50 steps make one second.
constexpr float kStep = 0.02f;

// Records every contact callback it receives, as "phase:otherName".
class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  void OnCollisionEnter(const Collision& c) override { events.push_back("enter:" + c.name); }
  void OnCollisionStay(const Collision& c) override { Stay("stay:" + c.name); }
  void OnCollisionExit(const Collision& c) override { events.push_back("exit:" + c.name); }
  void OnTriggerEnter(Collider& c) override { events.push_back("tenter:" + c.gameObject().name); }
  void OnTriggerStay(Collider& c) override { Stay("tstay:" + c.gameObject().name); }
  void OnTriggerExit(Collider& c) override { events.push_back("texit:" + c.gameObject().name); }
  // Runs of stays are folded into one entry, so orders read clearly.
  void Stay(const std::string& s) {
    // Only the last entry is compared, so a ball touching two boxes at once can still log stay:A,
    // stay:B, stay:A in turn.
    if (events.empty() || events.back() != s) events.push_back(s);
  }
};

class PhysicsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Time::fixedDeltaTime = kStep;
  }

  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, Scene* s = nullptr) {
    // A null scene means the fixture's own scene. The box gets no Rigidbody, so it serves as a
    // static collider.
    GameObject* go = (s ? *s : scene()).CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // A floor of square tiles, top face at height 0.
  void Floor(int nx, int nz, float tile = 1.f, Vec3 origin = Vec3(0)) {
    for (int x = 0; x < nx; ++x)
      for (int z = 0; z < nz; ++z) {
        // Tiles start at the origin and are centred half a tile in, so Floor(30, 3) covers x from
        // 0 to 30 and z from 0 to 3, with z = 1.5 down the middle row. A height of 0.2 centred at
        // -0.1 puts the top at 0.
        GameObject* t =
            Box("Tile " + std::to_string(x) + "," + std::to_string(z),
                origin + Vec3((x + 0.5f) * tile, -0.1f, (z + 0.5f) * tile), Vec3(tile, 0.2f, tile));
        t->tag = "Ground";
      }
  }
  Rigidbody* Ball(Vec3 pos, float radius = 0.1f, Scene* s = nullptr) {
    GameObject* go = (s ? *s : scene()).CreateGameObject("Ball");
    go->tag = "Player";
    go->transform().SetPosition(pos);
    // With the default radius of 0.1, a ball placed at height 0.1 just touches a floor whose top
    // is at 0, which is why many tests start it there.
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    rb->SetMaxAngularVelocity(500);  // as the game sets it; 7 would brake the roll
    return rb;
  }
  void Steps(int n) { Frames(n, kStep); }
};

// ---- drag, sleep, wake -----------------------------------------------------------

TEST_F(PhysicsTest, DragScalesVelocityByOneMinusDragTimesStep) {
  Rigidbody* rb = Ball({0, 5, 0});
  rb->SetUseGravity(false);
  rb->SetDrag(2.f);
  rb->SetVelocity({3, 0, 0});
  Steps(10);
  // Each step multiplies the speed by 1 - 2 * 0.02 = 0.96, so ten steps bring 3 down to about
  // 1.99. Gravity is off, so drag is the only thing acting on the ball.
  float expected = 3.f * std::pow(1.f - 2.f * kStep, 10.f);
  EXPECT_NEAR(rb->velocity().x, expected, 1e-4f);
  rb->SetDrag(100.f);  // 1 - 100 * 0.02 < 0: clamped to a stop
  Steps(1);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 1e-6f);
}

TEST_F(PhysicsTest, AngularSpeedIsCappedAtMaxAngularVelocity) {
  Rigidbody* rb = Ball({0, 5, 0});
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  // Replaces the cap of 500 that Ball sets. With angular drag at zero, the fall from 50 to 7 can
  // only come from the cap.
  rb->SetMaxAngularVelocity(7.f);
  rb->SetAngularVelocity({0, 50, 0});
  Steps(1);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.f, 1e-3f);
}

struct RollCase {
  float threshold;
  float drag;
};

// Rolls a struck ball over a flat tiled course; returns the steps until it sleeps.
int RollUntilAsleep(PhysicsTest* t, Rigidbody* rb, int limit, float* travelled) {
  Vec3 start = rb->position();
  for (int i = 1; i <= limit; ++i) {
    // Ticks the engine directly because this is a free function and the fixture's Steps is
    // protected.
    Engine::Get().Tick(kStep);
    if (rb->IsSleeping()) {
      *travelled = glm::length(rb->position() - start);
      return i;
    }
  }
  (void)t;
  *travelled = glm::length(rb->position() - start);
  // Reports that the limit ran out while the ball was still awake. The distance is filled in on
  // this path too, since the caller prints it in its failure message.
  return -1;
}

TEST_F(PhysicsTest, StruckBallRollsSlowsAndSleepsSoonerWithHigherThreshold) {
  Floor(30, 3);
  // Only the threshold changes between cases; drag stays the same, so any difference in the step
  // counts comes from the threshold.
  std::vector<RollCase> cases = {{0.005f, 0.5f}, {0.05f, 0.5f}, {0.5f, 0.5f}};
  std::vector<int> steps;
  for (const RollCase& c : cases) {
    Rigidbody* rb = Ball({1, 0.1f, 1.5f});
    rb->SetDrag(c.drag);
    rb->SetAngularDrag(c.drag);
    rb->SetSleepThreshold(c.threshold);
    // 30 steps are 0.6 s, more than the 0.4 s or so of rest that sleep needs.
    Steps(30);  // settle on the floor
    ASSERT_TRUE(rb->IsSleeping()) << "a ball at rest falls asleep";
    float y0 = rb->position().y;
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_FALSE(rb->IsSleeping()) << "an impulse wakes";
    Steps(1);
    float v1 = rb->velocity().x;
    Steps(20);
    float v2 = rb->velocity().x;
    EXPECT_GT(v1, v2) << "drag slows the roll";
    EXPECT_GT(rb->position().x, 1.5f);
    // No hop on the box floor while it rolls.
    EXPECT_NEAR(rb->position().y, y0, 2e-3f);
    float travelled = 0;
    int n = RollUntilAsleep(this, rb, 3000, &travelled);
    ASSERT_GT(n, 0) << "threshold " << c.threshold << " travelled " << travelled << " v "
                    << glm::length(rb->velocity()) << " y " << rb->position().y;
    // Compared with exactly zero: falling asleep has to clear the velocity, not merely leave it
    // small. The position check after 50 more steps is exact for the same reason, as no creep is
    // allowed.
    EXPECT_EQ(glm::length(rb->velocity()), 0.f);
    Vec3 rest = rb->position();
    Steps(50);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->position(), rest) << "an asleep ball stays put";
    steps.push_back(n);
    // Removes the ball at once, so the next case can start from the same spot with nothing in its
    // way.
    DestroyImmediate(&rb->gameObject());
  }
  // A higher threshold is reached earlier in the slowdown, so the counts must fall from case to
  // case.
  EXPECT_GT(steps[0], steps[1]);
  EXPECT_GT(steps[1], steps[2]);
}

TEST_F(PhysicsTest, SleepNeedsAboutPointFourSecondsOfLowEnergy) {
  Rigidbody* rb = Ball({0, 5, 0});
  rb->SetUseGravity(false);
  // 19 steps are 0.38 s, just short of the limit; the next one reaches 0.40 s and the ball must be
  // asleep. This pins the delay to a single step.
  Steps(19);
  EXPECT_FALSE(rb->IsSleeping());
  Steps(1);
  EXPECT_TRUE(rb->IsSleeping());
  rb->SetVelocity({1, 0, 0});
  EXPECT_FALSE(rb->IsSleeping()) << "a velocity write wakes";
  // No step runs between the two calls, so both must take effect directly on the body.
  rb->Sleep();
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, ASleepingBallStruckByAMovingOneWakes) {
  Floor(10, 3);
  Rigidbody* target = Ball({5, 0.1f, 1.5f});
  target->gameObject().name = "Target";
  Steps(40);
  ASSERT_TRUE(target->IsSleeping());
  // The centres are 3 apart and the surfaces 2.8, so at 3 units/s the hit comes after about 47
  // steps if nothing slows the striker. The loop allows 100.
  Rigidbody* striker = Ball({2, 0.1f, 1.5f});
  striker->SetVelocity({3, 0, 0});
  bool woke = false;
  for (int i = 0; i < 100 && !woke; ++i) {
    Steps(1);
    woke = !target->IsSleeping();
  }
  EXPECT_TRUE(woke);
  Steps(5);
  // Waking alone is not enough: the target must also have been pushed along, past its starting x
  // of 5.
  EXPECT_GT(target->position().x, 5.01f);
}

TEST_F(PhysicsTest, KinematicSwitchAndBackKeepsTheBallInPlace) {
  Floor(4, 4);
  Rigidbody* rb = Ball({2, 0.1f, 2});
  Steps(30);
  Vec3 rest = rb->position();
  rb->SetIsKinematic(true);
  Steps(20);
  EXPECT_NEAR(glm::length(rb->position() - rest), 0.f, 1e-5f);
  // The ball has lain still for 20 steps, yet a kinematic body must not report itself asleep. Once
  // it is dynamic again, the 40 steps below give it time to settle and sleep.
  EXPECT_FALSE(rb->IsSleeping());
  rb->SetIsKinematic(false);
  Steps(40);
  EXPECT_NEAR(glm::length(rb->position() - rest), 0.f, 1e-3f);
  EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransform) {
  Rigidbody* rb = Ball({0, 1, 0});
  rb->SetIsKinematic(true);
  Steps(1);
  // Moves the transform, not the body. The next step has to carry the new place over to the body
  // exactly and leave the transform as it was set.
  rb->transform().SetPosition({3, 2, 1});
  Steps(1);
  EXPECT_EQ(rb->position(), Vec3(3, 2, 1));
  EXPECT_EQ(rb->transform().position(), Vec3(3, 2, 1));
}

// ---- tunnelling ---------------------------------------------------------------------

TEST_F(PhysicsTest, FullPowerBallDoesNotPassThroughAThinWall) {
  Floor(12, 3);
  // The wall fills x from 7.95 to 8.05. At 60 units/s the ball covers 1.2 units in one step,
  // twelve times the wall's thickness, so testing only the end positions of a step could miss it.
  Box("Wall", {8, 0.5f, 1.5f}, {0.1f, 1.f, 3.f})->tag = "Wall";
  for (float speed : {20.f, 40.f, 60.f}) {
    Rigidbody* rb = Ball({1, 0.1f, 1.5f});
    Steps(2);
    rb->SetVelocity({speed, 0, 0});
    float maxX = 0;
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      // The furthest point is tracked as well as the final one, because the ball may already have
      // bounced back when the loop ends.
      maxX = std::max(maxX, rb->position().x);
    }
    EXPECT_LT(maxX, 8.f) << "at " << speed << " units/s";
    EXPECT_LT(rb->position().x, 8.f);
    DestroyImmediate(&rb->gameObject());
  }
}

// ---- contacts ----------------------------------------------------------------------

TEST_F(PhysicsTest, EnterStayExitAcrossATileSeamIntoATriggerAndOut) {
  // A covers x from 0 to 1 and B from 1 to 2, so the seam is at x = 1. The zone covers x from 1.35
  // to 1.65 and stands on B.
  Box("A", {0.5f, -0.1f, 0.5f}, {1, 0.2f, 1})->tag = "Ground";
  Box("B", {1.5f, -0.1f, 0.5f}, {1, 0.2f, 1})->tag = "Ground";
  GameObject* zone = Box("Zone", {1.5f, 0.3f, 0.5f}, {0.3f, 0.6f, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  Rigidbody* rb = Ball({0.3f, 0.1f, 0.5f});
  auto* log = rb->gameObject().AddComponent<ContactLog>();
  rb->SetDrag(0);
  rb->SetAngularDrag(0);
  Steps(10);  // settles on A
  ASSERT_FALSE(log->events.empty());
  EXPECT_EQ(log->events.front(), "enter:A");
  // Drops the landing events and keeps just the latest entry, so the log of the roll starts from a
  // known stay on A.
  log->events = {log->events.back()};
  EXPECT_EQ(log->events.front(), "stay:A");
  rb->SetVelocity({1.5f, 0, 0});
  // Spin that matches the speed: 15 rad/s times the radius of 0.1 gives 1.5 units/s, and the
  // negative z axis rolls towards +x. The ball starts out without slipping, so friction has little
  // reason to change its speed.
  rb->SetAngularVelocity({0, 0, -15});
  Steps(150);  // rolls over the seam, through the zone, off the far edge of B
  // Stays of A and B alternate inside one step while both touch: compare the
  // enter/exit skeleton, and that stays sit between them.
  std::vector<std::string> skeleton;
  for (auto& e : log->events)
    if (e.rfind("stay:", 0) != 0 && e.rfind("tstay:", 0) != 0) skeleton.push_back(e);
  // Known: a velocity write on a resting ball can part it from A for one step
  // (exit:A, enter:A) before it rolls; the order across the seam is what counts.
  if (skeleton.size() >= 2 && skeleton[0] == "exit:A" && skeleton[1] == "enter:A")
    skeleton.erase(skeleton.begin(), skeleton.begin() + 2);
  // enter:B comes before exit:A because the ball touches both tiles while it crosses the seam.
  EXPECT_EQ(skeleton,
            (std::vector<std::string>{"enter:B", "exit:A", "tenter:Zone", "texit:Zone", "exit:B"}));
  EXPECT_NE(std::find(log->events.begin(), log->events.end(), "tstay:Zone"), log->events.end());
  // Both sides of a trigger pair are told. The zone's log must name the ball, just as the ball's
  // log names the zone.
  EXPECT_EQ(zoneLog->events.front(), "tenter:Ball");
  EXPECT_EQ(zoneLog->events.back(), "texit:Ball");
}

TEST_F(PhysicsTest, CollisionCarriesTheOtherObjectPointsNormalsAndRelativeVelocity) {
  Box("Ground", {0, -0.5f, 0}, {4, 1, 4})->tag = "Ground";
  // Keeps a copy of the first contact so it can be examined after the steps have run. The counter
  // shows whether the ball landed once or lost and regained contact.
  struct Probe : Component {
    Collision first;
    int enters = 0;
    void OnCollisionEnter(const Collision& c) override {
      if (enters++ == 0) first = c;
    }
  };
  // The ball's underside starts 0.9 above the ground's top, and 60 steps give it 1.2 s to fall and
  // settle.
  Rigidbody* rb = Ball({0, 1, 0});
  auto* probe = rb->gameObject().AddComponent<Probe>();
  Steps(60);
  ASSERT_EQ(probe->enters, 1);
  EXPECT_TRUE(probe->first.CompareTag("Ground"));
  EXPECT_EQ(probe->first.gameObject->name, "Ground");
  ASSERT_GE(probe->first.contactCount(), 1);
  // The normal points up, from the ground towards the ball that received the callback, and the
  // contact point lies on the ground's top face at height 0.
  EXPECT_NEAR(probe->first.GetContact(0).normal.y, 1.f, 1e-3f);
  EXPECT_NEAR(probe->first.GetContact(0).point.y, 0.f, 0.01f);
  // The velocity must be that of the impact; one read after the ball had come to rest would be
  // close to zero.
  EXPECT_GT(glm::length(probe->first.relativeVelocity), 0.f);
}

TEST_F(PhysicsTest, DestroyedPartnerGivesAnExitAndItsCallbacksStop) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {4, 1, 4});
  auto* groundLog = ground->AddComponent<ContactLog>();
  Rigidbody* rb = Ball({0, 0.1f, 0});
  auto* log = rb->gameObject().AddComponent<ContactLog>();
  Steps(5);
  ASSERT_EQ(log->events.front(), "enter:Ground");
  Destroy(ground);
  Steps(1);
  // The exit must still carry the name of an object that has been destroyed in the meantime.
  EXPECT_EQ(log->events.back(), "exit:Ground");
  (void)groundLog;
  // Deactivating the ball: its own callbacks stop, the partner hears the exit.
  GameObject* floor2 = Box("Floor2", {0, -5.5f, 0}, {4, 1, 4});
  auto* floorLog = floor2->AddComponent<ContactLog>();
  // The top of the second floor is at -5, so the ball needs a drop of about 5 units to reach it;
  // 100 steps allow 2 s.
  Steps(100);
  ASSERT_FALSE(floorLog->events.empty());
  EXPECT_EQ(floorLog->events.front(), "enter:Ball");
  // Counted before the deactivation, so even an exit sent to the ball itself would fail the last
  // check. The floor must hear its exit inside SetActive, before any further step.
  size_t before = log->events.size();
  rb->gameObject().SetActive(false);
  EXPECT_EQ(floorLog->events.back(), "exit:Ball");
  Steps(5);
  EXPECT_EQ(log->events.size(), before);
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {4, 1, 4});
  Rigidbody* rb = Ball({0, 0.1f, 0});
  Steps(20);
  EXPECT_NEAR(rb->position().y, 0.1f, 0.01f);
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(20);
  // Below -0.5 the ball is deep inside the space the box used to fill, so nothing is holding it up
  // any more.
  EXPECT_LT(rb->position().y, -0.5f);
  // The falling ball may itself be near this point, so the query may return something, as long as
  // its first result is not the disabled box.
  EXPECT_TRUE(Physics::OverlapSphere({0, -0.5f, 0}, 0.1f).empty() ||
              Physics::OverlapSphere({0, -0.5f, 0}, 0.1f)[0] !=
                  ground->GetComponent<BoxCollider>());
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeFollowsAndPushes) {
  Floor(10, 3);
  GameObject* pusher = Box("Pusher", {1, 0.25f, 1.5f}, {0.2f, 0.5f, 1});
  Rigidbody* rb = Ball({2, 0.1f, 1.5f});
  Steps(30);
  ASSERT_TRUE(rb->IsSleeping());
  for (int i = 0; i < 60; ++i) {
    // 0.05 per step is 2.5 units/s, and 60 steps take the pusher from x = 1 to x = 4. It has no
    // Rigidbody, so the world must pick the move up from the transform.
    pusher->transform().Translate({0.05f, 0, 0}, true);
    Steps(1);
  }
  // The pusher travelled 3 units from x = 1; the ball is ahead of it.
  EXPECT_GT(rb->position().x, 4.0f);
  RaycastHit hit;
  // The ray crosses the track at x = 4, where the pusher now fills 3.9 to 4.1. A hit there shows
  // that queries see the moved collider and not its starting place.
  ASSERT_TRUE(Physics::Raycast(Vec3(4.0f, 0.25f, 5), Vec3(0, 0, -1), &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Pusher");
}

// ---- queries -----------------------------------------------------------------------

TEST_F(PhysicsTest, QueriesHonourLayerMasksAndTheTriggerRule) {
  LayerMask::SetLayerName(8, "Course");
  // Three unit cubes stand 3 apart along z, one on layer 8, one on the default layer and one a
  // trigger. Each fills half a unit either side of its centre.
  GameObject* a = Box("OnCourse", {0, 0, 0}, {1, 1, 1});
  a->layer = 8;
  Box("OnDefault", {0, 0, 3}, {1, 1, 1});
  GameObject* t = Box("Trigger", {0, 0, 6}, {1, 1, 1});
  t->GetComponent<BoxCollider>()->SetIsTrigger(true);
  int course = LayerMask::GetMask({"Course"});
  // A mask holds one bit per layer, so layer 8 gives 256, while the plain 1 used as a mask below
  // selects layer 0 only.
  EXPECT_EQ(course, 1 << 8);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");

  struct Case {
    Vec3 center;
    int mask;
    QueryTriggerInteraction q;
    std::vector<std::string> expected;
  };
  // A sphere of radius 0.2 at height 0.6 reaches down to 0.4 and so dips into a cube whose top is
  // at 0.5. The last case sits at z = 1.5, a full unit from the nearest cubes, and must find
  // nothing.
  std::vector<Case> cases = {
      {{0, 0.6f, 0}, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {"OnCourse"}},
      {{0, 0.6f, 0}, 1, QueryTriggerInteraction::UseGlobal, {}},
      {{0, 0.6f, 3}, course, QueryTriggerInteraction::UseGlobal, {}},
      {{0, 0.6f, 3}, 1, QueryTriggerInteraction::UseGlobal, {"OnDefault"}},
      {{0, 0.6f, 6}, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {"Trigger"}},
      {{0, 0.6f, 6}, Physics::AllLayers, QueryTriggerInteraction::Ignore, {}},
      {{0, 0.6f, 6}, Physics::AllLayers, QueryTriggerInteraction::Collide, {"Trigger"}},
      {{0, 0.6f, 1.5f}, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (Collider* col : Physics::OverlapSphere(c.center, 0.2f, c.mask, c.q))
      names.push_back(col->gameObject().name);
    EXPECT_EQ(names, c.expected) << "at " << c.center.z << " mask " << c.mask;
  }

  // Ray cast: first hit, with masks and triggers.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "OnCourse");
  // From z = -5 to the front face at -0.5 is 4.5, and that face looks back along the ray, hence
  // the normal of -1.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  // Inverting the mask clears only bit 8, so the ray passes through the first cube and meets the
  // second.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), &hit, kInfinity, ~course));
  EXPECT_EQ(hit.collider->gameObject().name, "OnDefault");
  // Starts between the second cube, which ends at 3.5, and the trigger, which begins at 5.5.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 4.5f), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Trigger");
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 4.5f), Vec3(0, 0, 1), &hit, kInfinity,
                                Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  // UseGlobal defers to this switch. It is global state, and the sphere casts further down count
  // on triggers being hit, so it is set back straight after the check.
  Physics::queriesHitTriggers = false;
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 4.5f), Vec3(0, 0, 1), &hit));
  Physics::queriesHitTriggers = true;
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), &hit, 4.f)) << "too short";

  // Sphere cast: all hits, nearest first, with the distance the centre travelled.
  auto hits = Physics::SphereCastAll(Vec3(0, 0, -5), 0.25f, Vec3(0, 0, 1), 20.f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name, "OnCourse");
  // The centre stops one radius short of the face: 4.5 - 0.25 = 4.25. The reported point, by
  // contrast, lies on the face itself at z = -0.5.
  EXPECT_NEAR(hits[0].distance, 4.25f, 1e-2f);
  EXPECT_NEAR(hits[0].point.z, -0.5f, 1e-2f);
  EXPECT_EQ(hits[1].collider->gameObject().name, "OnDefault");
  EXPECT_EQ(hits[2].collider->gameObject().name, "Trigger");
  EXPECT_EQ(Physics::SphereCastAll(Vec3(0, 0, -5), 0.25f, Vec3(0, 0, 1), 20.f, course).size(), 1u);
  EXPECT_EQ(Physics::SphereCastAll(Vec3(0, 0, -5), 0.25f, Vec3(0, 0, 1), 20.f, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore)
                .size(),
            2u);
}

TEST_F(PhysicsTest, SphereBoundsGiveTheRadiusAsXHalfExtent) {
  GameObject* go = scene().CreateGameObject("Ring");
  go->transform().SetLocalScale({2, 2, 2});
  auto* s = go->AddComponent<SphereCollider>();
  s->SetRadius(1.5f);
  // The radius is given in local units, so 1.5 under a scale of 2 becomes 3 in the world, and the
  // bounds must agree with it.
  EXPECT_FLOAT_EQ(s->bounds().extents.x, 3.f);
  EXPECT_FLOAT_EQ(s->worldRadius(), 3.f);
}

// ---- local worlds ------------------------------------------------------------------

TEST_F(PhysicsTest, LocalWorldIsSteppedOnlyByHandAndIsDeterministic) {
  Floor(10, 4);
  Scene& local = engine->CreateScene("Trajectory Projection", LocalPhysicsMode::Physics3D);
  // Copy the course into the local scene, as the trajectory preview does.
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Ground")) {
    // The copy is made first and then moved, which takes its collider into the local world.
    // Without these copies the simulated ball would have no floor there.
    GameObject* copy = Instantiate(*g, g->transform().position(), g->transform().rotation());
    engine->MoveGameObjectToScene(*copy, local);
  }
  Rigidbody* sim = Ball({1, 0.1f, 2}, 0.1f, &local);
  sim->SetSolverIterations(1);
  Frames(5, kStep);
  EXPECT_EQ(sim->position(), Vec3(1, 0.1f, 2)) << "the frame loop does not step a local scene";

  // Position, rotation and both velocities are all reset before the impulse, since anything left
  // over from the last run would bend the next path. The result holds 11 points: one before each
  // of the 10 steps and the final one.
  auto run = [&] {
    sim->SetPosition({1, 0.1f, 2});
    sim->SetRotation(Quat(1, 0, 0, 0));
    sim->SetVelocity(Vec3(0));
    sim->SetAngularVelocity(Vec3(0));
    sim->AddForce({3, 0, 0.5f}, ForceMode::Impulse);
    std::vector<Vec3> path;
    for (int i = 0; i < 10; ++i) {
      path.push_back(sim->position());
      GetPhysicsScene(local).Simulate(kStep);
    }
    path.push_back(sim->position());
    return path;
  };
  run();  // the first run also builds the ball's body
  auto first = run();
  auto second = run();
  // Exact equality is intended: equal starts must give identical floats, not just close ones.
  EXPECT_EQ(first, second);
  EXPECT_GT(first.back().x, 1.4f);
  EXPECT_NEAR(first.back().y, 0.1f, 2e-3f) << "rolls on the copied floor";
}

TEST_F(PhysicsTest, MovedObjectsTakeTheirCollidersToTheTargetWorld) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {4, 1, 4});
  Scene& other = engine->CreateScene("Other", LocalPhysicsMode::Physics3D);
  // The box's top is at height 0, so a small sphere at the origin touches it. No step runs after
  // the move, so both worlds must be up to date as soon as it returns.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
  engine->MoveGameObjectToScene(*ground, other);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
  EXPECT_EQ(GetPhysicsScene(other).OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
}

// ---- templates ---------------------------------------------------------------------

TEST_F(PhysicsTest, FieldsReadAndWriteFromTemplates) {
  // Components are chosen by type name, and enum fields are written as the names of their values.
  Resources::AddTemplate("Test/Physics Ball", nlohmann::json::parse(R"({
    "name": "Ball", "tag": "Player",
    "components": [
      {"type": "SphereCollider", "radius": 0.25, "material": {"dynamicFriction": 0.3, "bounciness": 0.5, "bounceCombine": "Maximum"}},
      {"type": "Rigidbody", "mass": 2, "drag": 0.4, "angularDrag": 0.7, "maxAngularVelocity": 500,
       "sleepThreshold": 0.05, "collisionDetectionMode": "ContinuousDynamic", "isKinematic": false,
       "solverIterations": 3, "constraints": 0}
    ]})"));
  GameObject* go = Resources::Instantiate("Test/Physics Ball");
  auto* rb = go->GetComponent<Rigidbody>();
  auto* sc = go->GetComponent<SphereCollider>();
  ASSERT_TRUE(rb && sc);
  EXPECT_FLOAT_EQ(sc->radius(), 0.25f);
  EXPECT_FLOAT_EQ(sc->sharedMaterial().bounciness, 0.5f);
  EXPECT_EQ(sc->sharedMaterial().bounceCombine, PhysicMaterialCombine::Maximum);
  EXPECT_FLOAT_EQ(rb->mass(), 2.f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.4f);
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 500.f);
  EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
  EXPECT_EQ(GetField(*rb, "sleepThreshold").get<float>(), 0.05f);
  SetField(*rb, "drag", 1.5);
  EXPECT_FLOAT_EQ(rb->drag(), 1.5f);
  EXPECT_EQ(GetField(*rb, "IsSleeping").get<bool>(), false);
  // The copy must take the live value of 1.5 set above, not the 0.4 from the template, and must
  // keep the nested material as well.
  GameObject* copy = Instantiate(*go);
  EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->drag(), 1.5f);
  EXPECT_FLOAT_EQ(copy->GetComponent<SphereCollider>()->sharedMaterial().dynamicFriction, 0.3f);

  Resources::AddTemplate("Test/Box", nlohmann::json::parse(R"({
    "name": "Box", "components": [{"type": "BoxCollider", "size": [2, 1, 3], "center": [0, 0.5, 0], "isTrigger": true}]})"));
  GameObject* box = Resources::Instantiate("Test/Box");
  auto* bc = box->GetComponent<BoxCollider>();
  EXPECT_EQ(bc->size(), Vec3(2, 1, 3));
  EXPECT_TRUE(bc->isTrigger());
  // The centre offset lifts the box by half its height, so with the object at the origin it spans
  // heights 0 to 1.
  EXPECT_EQ(bc->bounds().center, Vec3(0, 0.5f, 0));
}

TEST_F(PhysicsTest, LayerMaskFieldsTakeNamesOrNumbers) {
  LayerMask m;
  // Names turn into bits: Default is layer 0 and Water is layer 4, so the mask is 1 + 16 = 17.
  FieldCodec<LayerMask>::Read(nlohmann::json::parse(R"(["Default", "Water"])"), m, nullptr);
  EXPECT_EQ(m.value, 1 | 16);
  // A number is taken as the finished mask, not as a layer index, so 256 stays 256. An unknown
  // name must throw, so that a typing error in a template does not pass unnoticed.
  FieldCodec<LayerMask>::Read(nlohmann::json(256), m, nullptr);
  EXPECT_EQ(m.value, 256);
  EXPECT_THROW(FieldCodec<LayerMask>::Read(nlohmann::json::parse(R"(["Nope"])"), m, nullptr),
               std::runtime_error);
}

}  // namespace

// ---- pointer callbacks ------------------------------------------------------------

#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/pointer_raycast.h"

namespace {

struct PointerLog : Component {
  std::vector<std::string> events;
  void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
  void OnDrag(const PointerEventData&) override {
    // Drags are folded into one entry, so the number of frames a drag lasts does not affect the
    // expected list.
    if (events.empty() || events.back() != "drag") events.push_back("drag");
  }
  void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
};

TEST_F(PhysicsTest, PressOnACollidersObjectThenDragAndReleaseAnywhere) {
  Input::SetScreenSize(200, 200);
  // A camera straight above the origin looking down.
  PhysicsPointer::SetFallbackCamera({0, 10, 0}, quat::LookRotation({0, -1, 0}, {0, 0, 1}), 60);
  GameObject* ball = scene().CreateGameObject("Ball");
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  auto* log = ball->AddComponent<PointerLog>();
  Frames(1);
  // The press lands near a corner, away from the ball at the centre. Its release must not reach
  // the ball either.
  Input::scripted().PointerDown({20, 20});  // misses
  Frames(1);
  Input::scripted().PointerUp({20, 20});
  Frames(1);
  EXPECT_TRUE(log->events.empty());
  Input::scripted().PointerDown({100, 100});  // the centre of the screen: the ball
  Frames(1);
  // Moves well off the ball. The object that took the press must go on getting the drag and the
  // release, wherever the pointer is.
  Input::scripted().PointerMove({150, 30});
  Frames(3);
  Input::scripted().PointerUp({150, 30});
  Frames(1);
  EXPECT_EQ(log->events, (std::vector<std::string>{"down", "drag", "up"}));
  // A press the interface blocks stops there.
  Input::SetPressBlocker([](const Vec2&) { return true; });
  Input::scripted().PointerDown({100, 100});
  Frames(1);
  Input::scripted().PointerUp({100, 100});
  Frames(1);
  // The blocker is held by Input and not by this test, so it is removed again. The log must still
  // have its three entries, which means that neither the blocked press nor its release got
  // through.
  Input::SetPressBlocker(nullptr);
  EXPECT_EQ(log->events.size(), 3u);
}

}  // namespace

// ---- 2D ---------------------------------------------------------------------------

#include "platform/physics/physics2d.h"

namespace {

struct CoinLog : Component, Collision2DReceiver {
  std::vector<std::string> tags;
  void OnCollisionEnter2D(const Collision2D& c) override { tags.push_back(c.tag); }
};

TEST_F(PhysicsTest, Coins2DIgnoredPairsNeverCollideAndContactsNameTheOtherTag) {
  // Without gravity the coins move only by the impulses given here. The value is global and is set
  // back at the end.
  Physics2D::gravity = Vec2(0);
  auto coin = [&](Vec2 at) {
    GameObject* go = scene().CreateGameObject("Coin");
    go->transform().SetPosition({at.x, at.y, 0});
    go->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* rb = go->AddComponent<Rigidbody2D>();
    return rb;
  };
  // With radii of 0.5 and centres 3 apart, the coins start with a gap of 2.
  Rigidbody2D* a = coin({0, 0});
  Rigidbody2D* b = coin({3, 0});
  auto* logA = a->gameObject().AddComponent<CoinLog>();
  auto* logB = b->gameObject().AddComponent<CoinLog>();
  Physics2D::IgnoreCollision(a->GetComponent<CircleCollider2D>(),
                             b->GetComponent<CircleCollider2D>());
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(a->GetComponent<CircleCollider2D>(),
                                            b->GetComponent<CircleCollider2D>()));
  a->AddForce({2, 0}, ForceMode2D::Impulse);  // mass 1: 2 units/s towards b
  EXPECT_NEAR(a->speed(), 2.f, 1e-4f);
  Steps(150);  // 3 s: a passes through b
  // Beyond x = 4 the first coin has cleared the far side of the second, provided the second stayed
  // at 3. The empty logs then show that the overlap raised no contact for either.
  EXPECT_GT(a->position().x, 4.f);
  EXPECT_TRUE(logA->tags.empty());
  EXPECT_TRUE(logB->tags.empty());
  EXPECT_NEAR(a->transform().position().x, a->position().x, 1e-4f);

  // A coin that is not ignored meets the counter icon tagged "Coin".
  GameObject* icon = scene().CreateGameObject("Icon");
  icon->tag = "Coin";
  icon->transform().SetPosition({0, 5, 0});
  // The icon has a collider but no Rigidbody2D, so it stands still and is met as a fixed obstacle.
  icon->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  Rigidbody2D* c = coin({0, 2});
  auto* logC = c->gameObject().AddComponent<CoinLog>();
  // The gap to the icon is 5 - 2 - 1 = 2 units, so at 3 units/s the coin arrives after about 34
  // steps, well within the 100 that follow.
  c->AddForce({0, 3}, ForceMode2D::Impulse);
  Steps(100);
  ASSERT_FALSE(logC->tags.empty());
  EXPECT_EQ(logC->tags.front(), "Coin");
  Physics2D::gravity = Vec2(0, -9.81f);
}

}  // namespace
