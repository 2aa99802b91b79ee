// The course's moving parts: spinning obstacles turned by obj_rotation and fans
// wound up by FanRotation's torque; and balls rolling through the cup, a pipe and
// a spiral of the real levels.

#include <gtest/gtest.h>

#include "course/course_builder.h"
#include "course/fan_rotation.h"
#include "course/level_table.h"
#include "course/obj_rotation.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Vec3;

class MovingParts : public testing_support::EngineTest {
 protected:
  // The level is made without a parent, so the world positions worked out from its course file
  // apply to it directly. Tests that load several levels destroy each root themselves.
  GameObject* Level(int n) {
    GameObject* root = eng::Resources::Instantiate(golf::NormalLevelPath(n));
    Frames(1);
    return root;
  }
  // Returns the first match in visiting order, or null. The visitor returns true every time, so it
  // is the check on found that keeps later matches from replacing the first.
  static GameObject* FindTagged(GameObject& root, const std::string& tag) {
    GameObject* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
      if (!found && go.CompareTag(tag)) found = &go;
      return true;
    });
    return found;
  }
  // Makes a ball with its centre at the given point. The drag values are those for open ground,
  // which the pipe and spiral test switches off and on again. Continuous detection keeps a fast
  // ball from passing through thin walls between steps.
  GameObject* Ball(const Vec3& at, const Vec3& velocity = Vec3(0)) {
    GameObject* ball = scene().CreateGameObject("Ball");
    ball->transform().SetPosition(at);
    ball->AddComponent<eng::SphereCollider>()->SetRadius(golf::CourseMetrics::kBallRadius);
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    rb->SetDrag(0.3f);
    rb->SetAngularDrag(0.8f);
    rb->SetMaxAngularVelocity(500.f);  // as the shot controller sets it
    rb->SetCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
    rb->SetVelocity(velocity);
    return ball;
  }
  // Compass heading of a direction: 0 along +Z, 90 along +X.
  static float Heading(const Vec3& d) { return std::atan2(d.x, d.z) * eng::kRad2Deg; }
};

TEST_F(MovingParts, ARotatingObstacleTurnsAtFanSpeedClockwiseOrBack) {
  struct Case {
    bool clockwise;
    float sign;  // change of compass heading of the object's forward axis
  };
  for (Case c : {Case{true, 1.f}, Case{false, -1.f}}) {
    SCOPED_TRACE(c.clockwise ? "clockwise" : "anticlockwise");
    GameObject* go = scene().CreateGameObject("Sweeper");
    auto* rot = go->AddComponent<golf::obj_rotation>();
    rot->fanSpeed = 90.f;
    rot->offset_original = 10.f;
    rot->rotate_y = true;
    rot->clockwise = c.clockwise;
    Frames(2);
    // The angle follows the engine's clock, not the object's age: at 0.5 seconds it is 10 + 45 =
    // 55 degrees clockwise or 10 - 45 = -35 the other way. The second sweeper, made later,
    // therefore starts well away from 10.
    const float t0 = eng::Time::time, h0 = Heading(go->transform().forward());
    EXPECT_NEAR(rot->offset, 10.f + c.sign * 90.f * t0, 1e-3f);
    EXPECT_NEAR(h0, 10.f + c.sign * 90.f * t0, 1e-2f);
    Frames(30);  // half a second
    const float dt = eng::Time::time - t0;
    // Headings wrap at 180 degrees, so the turn is taken as the shortest difference; half a second
    // gives 45 degrees, well within its range. The offset compared next does not wrap and is
    // simply subtracted.
    EXPECT_NEAR(eng::DeltaAngle(h0, Heading(go->transform().forward())), c.sign * 90.f * dt, 0.05f);
    EXPECT_NEAR(rot->offset - (10.f + c.sign * 90.f * t0), c.sign * 90.f * dt, 1e-3f);
    eng::DestroyImmediate(go);
  }
  // With no axis chosen the object keeps its rotation.
  GameObject* still = scene().CreateGameObject("Still");
  still->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
  still->AddComponent<golf::obj_rotation>();
  Frames(10);
  EXPECT_NEAR(Heading(still->transform().forward()), 45.f, 1e-3f);
}

TEST_F(MovingParts, TheSweeperOfLevelSixCarriesItsColliderRound) {
  GameObject* root = Level(6);
  GameObject* bar = nullptr;
  root->VisitSubtree(true, [&](GameObject& go) {
    if (!bar && go.GetComponent<golf::obj_rotation>()) bar = &go;
    return true;
  });
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isStatic);
  EXPECT_EQ(bar->tag, "Obstacle");
  auto* box = bar->GetComponent<eng::BoxCollider>();
  ASSERT_NE(box, nullptr);
  Frames(60);
  // Half-way through the rotation the bar lies along a diagonal: its box spans
  // a wide area on both axes rather than a thin strip.
  auto* rot = bar->GetComponent<golf::obj_rotation>();
  // Holds only while the bar starts from angle 0 and turns in the positive direction, as this
  // level sets it.
  EXPECT_NEAR(rot->offset, rot->fanSpeed * eng::Time::time, 1e-3f);
  while (std::fmod(rot->offset, 180.f) < 40.f || std::fmod(rot->offset, 180.f) > 50.f) Frames(1);
  // The wait above ends with the bar between 40 and 50 degrees. At 60 degrees a second it turns 1
  // degree a frame, so it cannot step over that window.
  Frames(1);
  // These bounds are aligned to the axes, so a collider left at its starting angle would stay thin
  // on one of them. A bar 4 long at 45 degrees would span about 2.8 on both.
  const eng::Bounds b = box->bounds();
  EXPECT_GT(b.size().x, 2.5f);
  EXPECT_GT(b.size().z, 2.5f);

  // A ball resting in the bar's path is knocked away when the bar comes round.
  const Vec3 hub = bar->transform().position();
  const Vec3 rest(hub.x + 1.4f, 0.2f, hub.z);
  GameObject* ball = Ball(rest);
  Frames(60 * 4);  // more than half a turn at 60 degrees a second
  EXPECT_GT(eng::Distance(ball->transform().position(), rest), 0.3f);
}

TEST_F(MovingParts, AFanSpunByItsTorqueReachesAndHoldsItsTopSpeedWithoutMoving) {
  GameObject* root = Level(11);
  GameObject* fan = FindTagged(*root, "Fan");
  ASSERT_NE(fan, nullptr);
  auto* spin = fan->GetComponent<golf::FanRotation>();
  auto* rb = fan->GetComponent<eng::Rigidbody>();
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(rb, nullptr);
  EXPECT_FALSE(fan->isStatic);
  const Vec3 where = fan->transform().position();
  Frames(1);
  // By now the component has found its own body and raised or lowered the body's spin limit to its
  // top speed; the test sets neither.
  EXPECT_EQ(spin->rb.get(), rb);
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), spin->maxSpeed);
  // Minus one stands for not reached yet. The loop watches for four seconds, but the time noted
  // must be under two on the engine's clock, which also counts the frames run before the loop.
  float reachedAt = -1;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    if (reachedAt < 0 && rb->angularVelocity().y >= spin->maxSpeed * 0.98f)
      reachedAt = eng::Time::time;
  }
  ASSERT_GT(reachedAt, 0.f) << "top speed " << rb->angularVelocity().y;
  EXPECT_LT(reachedAt, 2.f);
  // For two more seconds the spin about the vertical must stay near the top, while the length of
  // the whole vector may not exceed it. The length also takes in any wobble about the other axes.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    EXPECT_GE(rb->angularVelocity().y, spin->maxSpeed * 0.97f);
    EXPECT_LE(glm::length(rb->angularVelocity()), spin->maxSpeed * 1.001f);
  }
  EXPECT_LT(eng::Distance(fan->transform().position(), where), 1e-3f);
  // The blades stay level.
  EXPECT_GT(fan->transform().up().y, 0.9999f);
}

TEST_F(MovingParts, ABallDroppedOrRolledIntoTheCupSettlesDeepBelowTheRim) {
  struct Case {
    const char* name;
    Vec3 offset, velocity;
  };
  const Case cases[] = {
      {"dropped on the cup", Vec3(0, 0.6f, 0), Vec3(0)},
      {"dropped off centre", Vec3(0.15f, 0.5f, -0.1f), Vec3(0)},
      {"rolled in slowly", Vec3(0, golf::CourseMetrics::kBallRadius, -1.3f), Vec3(0, 0, 1.4f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = Level(1);
    GameObject* hole = FindTagged(*root, "Hole");
    ASSERT_NE(hole, nullptr);
    const Vec3 rim = hole->transform().position();
    // Offsets are measured from the cup's origin at rim height. The rolling case starts 1.3 short
    // of the centre and one radius up, so it touches the green and heads along +Z.
    GameObject* ball = Ball(rim + c.offset, c.velocity);
    Frames(240);
    const Vec3 p = ball->transform().position();
    // The centre must end more than 0.25 below the rim but above the cup's bottom, which rules out
    // both a ball caught on the edge and one that fell through.
    EXPECT_LT(p.y, rim.y - 0.25f) << "ball at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_GT(p.y, rim.y - golf::CourseMetrics::kCupDepth);
    EXPECT_LT(glm::length(ball->GetComponent<eng::Rigidbody>()->velocity()), 0.05f);
    // Ball and level both go before the next case, so that it starts with an empty cup.
    eng::DestroyImmediate(ball);
    eng::DestroyImmediate(root);
  }
}

TEST_F(MovingParts, ABallRollsDownThePipeAndTheSpiralOntoTheGreenBelow) {
  struct Case {
    int level;
    golf::GridPoint start;  // cell the ball starts on, rolling north
    float speed;
    golf::GridPoint target;  // a cell of the green it must reach
  };
  for (Case c : {Case{9, {4, 9.4f}, 2.f, {1, 3}}, Case{10, {2, 5.6f}, 2.f, {4, 13}},
                 Case{12, {2, 5.6f}, 2.f, {4, 9}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The course file turns grid cells into world positions and heights, so the start and the
    // target need no measured coordinates.
    const auto course = golf::LoadCourseFile(
        (eng::Resources::root() / (golf::NormalLevelPath(c.level) + ".course.json")).string());
    GameObject* root = Level(c.level);
    const Vec3 s = course.World(c.start);
    const float top = course.Height(course.LevelAt(c.start));
    // The extra 0.01 keeps the ball from starting inside the floor. North is +Z, since rows count
    // down as z grows.
    GameObject* ball =
        Ball(Vec3(s.x, top + golf::CourseMetrics::kBallRadius + 0.01f, s.z), Vec3(0, 0, c.speed));
    auto* rb = ball->GetComponent<eng::Rigidbody>();
    float lowest = 1e9f;
    // Fifteen seconds at 60 frames a second. The lowest point is kept along the way because the
    // final position alone would not tell how far down the ball had been.
    for (int i = 0; i < 900; ++i) {
      Frames(1);
      lowest = std::min(lowest, ball->transform().position().y);
      // As the ball's ground probe does: no damping inside pipes and spirals.
      bool free = false;
      for (eng::Collider* col : eng::Physics::OverlapSphere(ball->transform().position(), 0.22f,
                                                            1 << golf::kCourseLayer))
        free = free || col->CompareTag("Spiral") || col->CompareTag("Pipe");
      // Set after each frame from where the ball is now, so it takes effect in the next one.
      // Outside pipes and spirals the values go back to those the ball was made with.
      rb->SetDrag(free ? 0.f : 0.3f);
      rb->SetAngularDrag(free ? 0.f : 0.8f);
    }
    const Vec3 p = ball->transform().position();
    EXPECT_GT(lowest, -1.f) << "the ball fell off the course";
    // It rests on a fairway cell at the green's height.
    const int col = int(std::floor(p.x / course.cell + course.width * 0.5f));
    const int row = int(std::floor(course.depth * 0.5f - p.z / course.cell));
    const golf::Cell under = course.get(col, row);
    const float green = course.Height(course.LevelAt(c.target));
    EXPECT_TRUE(under.floor()) << "ball at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_NEAR(p.y, green + golf::CourseMetrics::kBallRadius, 0.05f)
        << "ball at " << p.x << ", " << p.y << ", " << p.z;
    // The ball need not stop on the target cell itself: any floor cell at the same height will do.
    EXPECT_NEAR(course.Height(float(under.level)), green, 1e-4f) << "cell " << col << ", " << row;
    eng::DestroyImmediate(ball);
    eng::DestroyImmediate(root);
  }
}

}  // namespace
