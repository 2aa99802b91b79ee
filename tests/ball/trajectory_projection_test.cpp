// The trajectory preview on a real course (level 12: a sweeper, a spiral and a fan):
// the copy of the course in the preview's own physics scene, the impulse factor for
// the line's length, the line itself, and the fan followed into the copy.

#include "ball/trajectory_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ball/player_controller.h"
#include "level/level_manager.h"
#include "menus/menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "scenes/game_scene.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Vec3;

constexpr int kLevel = 12;
// A ball put down where the real one rests settles by a few millimetres at most.
constexpr float kOnBall = 1e-3f;

float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
// Angle between two orientations, degrees.
float AngleBetween(const eng::Quat& a, const eng::Quat& b) {
  const float d = std::min(1.f, std::abs(glm::dot(a, b)));
  return 2.f * std::acos(d) * 57.29578f;
}

class TrajectoryPreview : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    golf::RegisterGameScene();
    golf::SetCommandLineSelection(0, kLevel);
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    Frames(1);  // every component has started, the preview's ball too
    player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    pc = player->GetComponent<golf::PlayerController>();
    tp = player->GetComponent<golf::TrajectoryProjection>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(tp, nullptr);
    ASSERT_NE(tp->lr.get(), nullptr);
    ASSERT_NE(tp->rb.get(), nullptr);
    ASSERT_NE(tp->projectionScene, nullptr);
    // The ball settles on the tee first, as it has when the player may aim.
    for (int i = 0; i < 600 && !pc->rb->IsSleeping(); ++i) Frames(1);
    ASSERT_TRUE(pc->rb->IsSleeping());
    // A pull straight back from the camera's view: the strike goes down the course.
    const Vec3 f = eng::Camera::main()->transform().forward();
    pull = eng::Normalized(Vec3(-f.x, 0, -f.z)) * pc->draggerDistance;
  }

  std::vector<Vec3> Line() const { return tp->lr->positions; }
  Vec3 Ball() const { return player->transform().position(); }

  GameObject* player = nullptr;
  golf::PlayerController* pc = nullptr;
  golf::TrajectoryProjection* tp = nullptr;
  Vec3 pull{0};
};

TEST_F(TrajectoryPreview, CopiesTheTaggedCourseAsCollidersOnly) {
  eng::Scene& copyScene = *tp->projectionScene;
  EXPECT_EQ(copyScene.name(), "Trajectory Projection");
  EXPECT_EQ(copyScene.physicsMode(), eng::LocalPhysicsMode::Physics3D);

  // Every tagged course piece of the game's scene has a copy standing where it stands.
  std::multimap<std::string, GameObject*> copies;
  for (GameObject* root : copyScene.GetRootGameObjects()) copies.emplace(root->name, root);
  int originals = 0;
  for (const std::string& tag : golf::TrajectoryProjection::CopiedTags()) {
    for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
      if (&go->scene() == &copyScene) continue;
      ++originals;
      SCOPED_TRACE(go->name);
      bool found = false;
      for (auto [it, end] = copies.equal_range(go->name); it != end; ++it) {
        GameObject* c = it->second;
        if (eng::Distance(c->transform().position(), go->transform().position()) > 1e-4f) continue;
        found = true;
        const Vec3 a = c->transform().lossyScale(), b = go->transform().lossyScale();
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
        EXPECT_EQ(c->transform().parent(), nullptr);
      }
      EXPECT_TRUE(found) << "no copy of " << go->name;
    }
  }
  EXPECT_GT(originals, 10);
  // The preview ball plus one root per copied piece; the copies hold colliders only.
  EXPECT_EQ(int(copyScene.GetRootGameObjects().size()), originals + 1);
  for (GameObject* root : copyScene.GetRootGameObjects()) {
    if (root == tp->newPhysicsPlayer.get()) continue;
    root->VisitSubtree(true, [&](const GameObject& g) {
      for (const auto& c : g.components())
        EXPECT_NE(dynamic_cast<eng::Collider*>(c.get()), nullptr)
            << g.name << " keeps a " << c->typeName();
      return true;
    });
  }
}

TEST_F(TrajectoryPreview, ImpulseFactorFollowsTheLineLength) {
  struct Case {
    int points;
    float factor;
  };
  for (const Case c : {Case{1, 10.f}, Case{3, 3.f}, Case{5, 2.f}, Case{10, 1.f}, Case{11, 0.f}}) {
    SCOPED_TRACE(c.points);
    EXPECT_FLOAT_EQ(golf::TrajectoryProjection::ForceMultiplierFor(c.points), c.factor);
    tp->trajectoryLength = c.points;
    tp->forceMultiplier = golf::TrajectoryProjection::ForceMultiplierFor(c.points);
    tp->SetTrajectory(pc->impactForce, 0.5f, pull);
    const std::vector<Vec3> line = Line();
    ASSERT_EQ(int(line.size()), c.points);
    EXPECT_EQ(line.front(), Ball()) << "the line starts at the ball";
    const Vec3 travel = line.back() - line.front();
    if (c.factor == 0.f) {
      for (const Vec3& p : line) EXPECT_LT(eng::Distance(p, Ball()), kOnBall);
    } else if (c.points > 1) {
      EXPECT_GT(Dot(travel, -pull), 0.f) << "the line runs away from the club";
    }
  }
  EXPECT_FLOAT_EQ(golf::TrajectoryProjection::ForceMultiplierFor(0), 0.f);
}

TEST_F(TrajectoryPreview, NoSidewaysOffsetDrawsEveryPointOnTheBall) {
  tp->trajectoryLength = 10;
  tp->forceMultiplier = 1.f;
  for (const Vec3 offset : {Vec3(0), Vec3(0, 1.2f, 0)}) {
    tp->SetTrajectory(pc->impactForce, 1.f, offset);
    const std::vector<Vec3> line = Line();
    ASSERT_EQ(line.size(), 10u);
    for (const Vec3& p : line) EXPECT_LT(eng::Distance(p, Ball()), kOnBall);
  }
  tp->KillDots();
  EXPECT_EQ(tp->lr->positionCount(), 0);
}

TEST_F(TrajectoryPreview, SameAimDrawsTheSameLineAndNearTheHoleUsesItsOwnFactor) {
  tp->trajectoryLength = 10;
  tp->forceMultiplier = 1.f;
  tp->SetTrajectory(pc->impactForce, 0.8f, pull);
  const std::vector<Vec3> first = Line();
  tp->SetTrajectory(pc->impactForce, 0.3f, -pull);  // a different aim in between
  Frames(3);
  tp->SetTrajectory(pc->impactForce, 0.8f, pull);
  EXPECT_EQ(Line(), first);
  const float reach = eng::Distance(first.back(), first.front());
  EXPECT_GT(reach, 0.5f);

  // Near the hole the preview's own factor applies, not the strike's.
  pc->nearPot = true;
  pc->nearPotForce = 1.f;
  tp->nearPotForce = 0.f;
  tp->SetTrajectory(pc->impactForce, 0.8f, pull);
  for (const Vec3& p : Line()) EXPECT_LT(eng::Distance(p, Ball()), kOnBall);
  tp->nearPotForce = 0.5f;
  tp->SetTrajectory(pc->impactForce, 0.8f, pull);
  const float nearReach = eng::Distance(Line().back(), Line().front());
  EXPECT_GT(nearReach, 0.1f);
  EXPECT_LT(nearReach, reach * 0.75f);
}

TEST_F(TrajectoryPreview, FanIsFollowedIntoTheCopy) {
  GameObject* fan = nullptr;
  GameObject* fanCopy = nullptr;
  for (auto& [course, copy] : tp->dynamicObjects)
    if (course && course->CompareTag("Fan")) {
      fan = course.get();
      fanCopy = copy.get();
    }
  ASSERT_NE(fan, nullptr) << "the fan is recorded as a moving piece";
  ASSERT_NE(fanCopy, nullptr);
  EXPECT_EQ(&fanCopy->scene(), tp->projectionScene);
  // Static pieces are not mirrored.
  for (auto& [course, copy] : tp->dynamicObjects) EXPECT_FALSE(course->isStatic);

  const eng::Quat before = fan->transform().rotation();
  Frames(60);  // the fan winds up
  const eng::Quat now = fan->transform().rotation();
  EXPECT_GT(AngleBetween(before, now), 1.f) << "the fan turned";
  const eng::Quat mirrored = fanCopy->transform().rotation();
  EXPECT_LT(AngleBetween(now, mirrored), 0.01f);
  EXPECT_LT(eng::Distance(fanCopy->transform().position(), fan->transform().position()), 1e-4f);
}

TEST_F(TrajectoryPreview, AReloadLeavesOnePreviewScene) {
  auto previews = [&] {
    int n = 0;
    for (const auto& s : engine->scenes()) n += s->name() == "Trajectory Projection";
    return n;
  };
  ASSERT_EQ(previews(), 1);
  eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
  Frames(1);
  EXPECT_EQ(previews(), 1) << "the old preview goes with the old level";
  player = GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  tp = player->GetComponent<golf::TrajectoryProjection>();
  ASSERT_NE(tp, nullptr);
  pc = player->GetComponent<golf::PlayerController>();
  tp->SetTrajectory(pc->impactForce, 0.5f, pull);
  EXPECT_EQ(tp->lr->positionCount(), tp->trajectoryLength);
}

}  // namespace
