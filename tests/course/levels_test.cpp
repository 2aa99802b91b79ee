// The twelve numbered levels, loaded as the level loader loads them: by resource
// path, as templates. Checks what the game relies on: the tee, the cup, the tags
// and layer of every collider, static flags, and that the trajectory preview's
// copies (made as roots, local scale times 10) stand where the course stands.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "course/course_builder.h"
#include "course/level_table.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Vec3;

// Appends the object itself before its descendants, depth first, so the level's root comes first.
// The vector isn't cleared here; callers pass an empty one.
void Collect(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (eng::Transform* c : go.transform().children()) Collect(c->gameObject(), out);
}

// The tags whose objects the trajectory preview copies. Pipe and Hole are missing on purpose of
// the check below: the first test accepts them on colliders, but nesting under them is not a
// double copy.
bool CopiedByPreview(const std::string& tag) {
  return tag == "Ground" || tag == "Wall" || tag == "Obstacle" || tag == "Spiral" || tag == "Fan";
}

class Levels : public testing_support::EngineTest {
 protected:
  // Hangs the level under a new holder, so that moving the holder moves the whole level, and runs
  // one frame before handing back its root. Each call overwrites the holder, so a test must
  // destroy the old one before loading the next level.
  GameObject* Load(int level) {
    holder = scene().CreateGameObject("Level Holder");
    GameObject* root =
        eng::Resources::Instantiate(golf::NormalLevelPath(level), &holder->transform());
    Frames(1);
    return root;
  }
  GameObject* holder = nullptr;
};

TEST_F(Levels, EveryLevelHasATeeACupAndKnownTagsOnTheCourseLayer) {
  const std::set<std::string> known = {"Ground", "Obstacle", "Wall", "Spiral",
                                       "Pipe",   "Fan",      "Hole"};
  for (int level = 1; level <= golf::kNormalLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameObject* root = Load(level);
    ASSERT_NE(root, nullptr);
    // The name is the last part of the resource path, which has an opening bracket and no closing
    // one: level 3 must be called "level (3".
    EXPECT_EQ(root->name, "level (" + std::to_string(level));
    std::vector<GameObject*> all;
    Collect(*root, all);

    int tees = 0, holes = 0, potAreas = 0;
    for (GameObject* go : all) {
      if (go->name == "Player Position") {
        ++tees;
        EXPECT_EQ(go->transform().parent(), &root->transform()) << "the tee must be a direct child";
      }
      if (go->CompareTag("Hole")) {
        ++holes;
        // Only direct children are searched and the last match wins. A second Pot Area, here or
        // elsewhere in the level, is caught by the count over the whole tree.
        eng::Transform* pot = nullptr;
        for (eng::Transform* c : go->transform().children())
          if (c->gameObject().CompareTag("Pot Area")) pot = c;
        ASSERT_NE(pot, nullptr) << "the cup needs a child tagged \"Pot Area\"";
        EXPECT_LT(eng::Distance(pot->position(), go->transform().position()), 1e-4f);
      }
      if (go->CompareTag("Pot Area")) ++potAreas;
      const auto colliders = go->GetComponents<eng::Collider>();
      // all_of is true for an empty list, so this flag means something only after the check that
      // there are colliders at all. One solid collider among triggers makes the object count as
      // solid.
      const bool onlyTriggers = std::all_of(colliders.begin(), colliders.end(),
                                            [](eng::Collider* c) { return c->isTrigger(); });
      if (!colliders.empty()) {
        // Trigger zones (flag effects, pipe zones) are not played on: any tag will do, and
        // they keep out of the way of presses on the ball.
        if (onlyTriggers) {
          EXPECT_EQ(go->layer, eng::LayerMask::NameToLayer("Ignore Raycast")) << go->name;
        } else {
          EXPECT_TRUE(known.count(go->tag)) << go->name << " has tag '" << go->tag << "'";
          EXPECT_EQ(go->layer, golf::kCourseLayer) << go->name;
        }
        // A collider carried by a body moves with it and must not be flagged static; one without a
        // body must be. This holds for triggers and solid pieces alike.
        const bool moving = go->GetComponentInParent<eng::Rigidbody>() != nullptr;
        EXPECT_EQ(go->isStatic, !moving) << go->name;
      } else if (go->GetComponent<eng::Rigidbody>()) {
        ADD_FAILURE() << go->name << " has a body but no collider";
      }
      // The preview copies every tagged object with its children: a tagged piece
      // inside another would be copied twice.
      if (CopiedByPreview(go->tag)) {
        for (eng::Transform* t = go->transform().parent(); t; t = t->parent()) {
          EXPECT_FALSE(CopiedByPreview(t->gameObject().tag))
              << go->name << " sits inside " << t->gameObject().name;
        }
      }
    }
    EXPECT_EQ(tees, 1);
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(potAreas, 1);

    // The tee stands on the fairway; the cup's opening is clear down to its bottom.
    eng::Transform* tee = root->transform().Find("Player Position");
    ASSERT_NE(tee, nullptr);
    eng::RaycastHit hit;
    // The mask is a bit, not a layer number, so the ray meets course pieces only. A distance of
    // one ball radius means the tee marks the centre of a ball resting on the ground, not the
    // ground itself.
    ASSERT_TRUE(
        eng::Physics::Raycast(tee->position(), eng::vec::down, &hit, 1.f, 1 << golf::kCourseLayer));
    EXPECT_EQ(hit.gameObject()->tag, "Ground");
    EXPECT_NEAR(hit.distance, golf::CourseMetrics::kBallRadius, 0.05f);
    GameObject* cup = nullptr;
    for (GameObject* go : all)
      if (go->CompareTag("Hole")) cup = go;
    // The ray starts 0.5 above the cup's origin, so reaching the bottom measures 0.5 plus the
    // cup's depth. Anything covering the opening would stop it at about 0.5 instead.
    ASSERT_TRUE(eng::Physics::Raycast(cup->transform().position() + Vec3(0, 0.5f, 0),
                                      eng::vec::down, &hit, 2.f, 1 << golf::kCourseLayer));
    EXPECT_EQ(hit.gameObject(), cup);
    EXPECT_NEAR(hit.distance, 0.5f + golf::CourseMetrics::kCupDepth, 0.01f);

    eng::DestroyImmediate(holder);
  }
}

// The copy has no parent, so its local scale is its world scale. Ten times the local scale fits
// only if the scales above the piece multiply to 10: a piece scaled 0.2 locally must measure 2 in
// the world.
TEST_F(Levels, APreviewCopyMadeAsARootWithTenTimesItsLocalScaleStandsWhereThePieceStands) {
  for (int level = 1; level <= golf::kNormalLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameObject* root = Load(level);
    // Where the level loader puts it need not be the origin.
    holder->transform().SetPosition(Vec3(3, -1, 7));
    holder->transform().SetEulerAngles(Vec3(0, 30, 0));
    std::vector<GameObject*> all;
    Collect(*root, all);
    int copied = 0;
    for (GameObject* go : all) {
      // The preview copies the pieces the ball rolls on or strikes, never trigger zones.
      const auto colliders = go->GetComponents<eng::Collider>();
      // Only the first collider decides here whether a piece is skipped as a trigger zone.
      if (colliders.empty() || colliders.front()->isTrigger()) continue;
      eng::Transform& t = go->transform();
      GameObject* copy = eng::Instantiate(*go, t.position(), t.rotation());
      ASSERT_EQ(copy->transform().parent(), nullptr);
      copy->transform().SetLocalScale(copy->transform().localScale() * 10.f);
      const eng::Mat4& a = t.localToWorldMatrix();
      const eng::Mat4& b = copy->transform().localToWorldMatrix();
      // Comparing all sixteen elements checks position, rotation and scale together, including any
      // skew that a parentless copy could not reproduce.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(a[c][r], b[c][r], 1e-4f) << go->name;
      eng::DestroyImmediate(copy);
      ++copied;
    }
    // Guards against a loop that skipped nearly everything and so passed without comparing much.
    EXPECT_GT(copied, 10);
    eng::DestroyImmediate(holder);
  }
}

TEST_F(Levels, ABallPlacedOnTheTeeStaysThere) {
  for (int level = 1; level <= golf::kNormalLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameObject* root = Load(level);
    const Vec3 tee = root->transform().Find("Player Position")->position();
    GameObject* ball = scene().CreateGameObject("Ball");
    ball->transform().SetPosition(tee);
    ball->AddComponent<eng::SphereCollider>()->SetRadius(golf::CourseMetrics::kBallRadius);
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    rb->SetAngularDrag(1.f);
    // Two seconds at 60 frames a second, long enough for a slope or a gap under the tee to show as
    // drift.
    Frames(120);
    EXPECT_LT(eng::Distance(ball->transform().position(), tee), 0.05f);
    eng::DestroyImmediate(ball);
    eng::DestroyImmediate(holder);
  }
}

TEST(LevelTable, OneEntryPerLevelWithTheAllowanceAndRewardOfItsCourse) {
  const auto table = golf::LevelShotPairs();
  ASSERT_EQ(table.size(), size_t(golf::kNormalLevelCount));
  // The table counts from 0 and the levels from 1, so entry 0 is checked against the course file
  // of level 1.
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const auto d = golf::LoadCourseFile(
        (eng::Resources::root() / (golf::NormalLevelPath(int(i) + 1) + ".course.json")).string());
    EXPECT_EQ(table[i].allowedShots, d.allowedShots);
    EXPECT_EQ(table[i].completionReward, d.completionReward);
    // Strictly more than par: a par of 3 needs at least 4 shots.
    EXPECT_GT(table[i].allowedShots, d.par) << "no room for a single miss";
    if (i > 0) {
      // Rewards may stay level from one course to the next but may not drop.
      EXPECT_GE(table[i].completionReward, table[i - 1].completionReward);
    }
  }
  EXPECT_EQ(golf::NormalLevelPath(12), "Levels Prefabs/level (12");
}

// One broken course file costs only its own level's entry, not the whole table.
TEST(LevelTable, ABrokenCourseKeepsTheDefaultsAndTheOthersTheirs) {
  namespace fs = std::filesystem;
  // Kept as a copy because the root is switched below and must be put back. The process id in the
  // temporary folder's name keeps test runs going on side by side apart.
  const fs::path real = eng::Resources::root();
  const fs::path root = fs::temp_directory_path() / ("minigolf-table-" + std::to_string(getpid()));
  fs::create_directories(root / "Levels Prefabs");
  // Level 2's file poses as level 1, so the first entry can match only if the table was read from
  // the temporary folder.
  fs::copy_file(real / (golf::NormalLevelPath(2) + ".course.json"),
                root / (golf::NormalLevelPath(1) + ".course.json"));
  // The unnamed stream closes at the end of this statement, so the broken file is fully written
  // before the table is read.
  std::ofstream(root / (golf::NormalLevelPath(2) + ".course.json")) << R"({"grid": ["S.x"]})";
  const auto level2 =
      golf::LoadCourseFile((real / (golf::NormalLevelPath(2) + ".course.json")).string());
  eng::Resources::SetRoot(root);
  const auto table = golf::LevelShotPairs(3);
  // Restored before the first assertion, since a failing ASSERT returns at once and would leave
  // later tests with the temporary root.
  eng::Resources::SetRoot(real);
  std::error_code ec;
  // The error code overload keeps a failed cleanup from throwing and failing the test.
  fs::remove_all(root, ec);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].allowedShots, level2.allowedShots);
  EXPECT_EQ(table[0].completionReward, level2.completionReward);
  // Index 1 is level 2, whose file is broken, and index 2 is level 3, which has no file. Both fall
  // back to 3 shots and a reward of 50.
  for (size_t broken : {1u, 2u}) {  // unreadable, missing
    EXPECT_EQ(table[broken].allowedShots, 3) << broken;
    EXPECT_EQ(table[broken].completionReward, 50) << broken;
  }
}

}  // namespace
