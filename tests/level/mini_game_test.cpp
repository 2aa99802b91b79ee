// The bonus courses' targets: what the course file accepts for rings, cups and zones,
// what the builder makes of them (the lucky shot's scored rings, a mini-game's
// targets pointing at its MiniGame), and how each target decides the multiplier once.

#include "level/mini_game.h"

#include <gtest/gtest.h>

#include <string>

#include "course/course_builder.h"
#include "course/course_format.h"
#include "level/game_names.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using golf::CourseError;

// RingMultiplier takes the distance, then three radii and three multipliers, both from the inner
// ring outwards. The comparison includes the radius: 1 still pays 5, while 1.001 already falls to
// 3.
TEST(MiniGameRings, TheInnerRingHoldingTheBallDecidesAndARadiusCountsAsInside) {
  struct Case {
    float distance;
    int expect;  // 0: outside every ring
  };
  const Case cases[] = {{0.f, 5}, {1.f, 5}, {1.001f, 3}, {2.f, 3}, {2.5f, 2}, {3.f, 2}, {3.01f, 0}};
  for (const Case& c : cases) {
    const auto m = golf::RingMultiplier(c.distance, 1, 2, 3, 5, 3, 2);
    // Outside every ring the result is an empty optional, which value_or turns into the table's 0.
    EXPECT_EQ(m.value_or(0), c.expect) << c.distance;
  }
}

// Every case is a course with a mistake, and must be refused with a message containing the
// expected text. Piece numbers in the messages count from 1, so a faulty second entry is reported
// as "piece 2".
TEST(BonusCourseFiles, TargetsBelongToTheirKindOfCourse) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"grid": ["..", "S."], "kind": "putt"})", "'kind' must be \"level\", \"luckyshot\""},
      {R"({"grid": [".H", "S."], "kind": "luckyshot",
           "pieces": [{"type": "rings", "at": [0, 0]}]})",
       "a luckyshot course has no cup 'H'"},
      {R"({"grid": ["..", "S."], "kind": "luckyshot"})", "exactly one 'rings' piece, found 0"},
      {R"({"grid": ["..", "S."], "kind": "luckyshot", "allowedShots": 2,
           "pieces": [{"type": "rings", "at": [0, 0]}]})",
       "allows exactly one shot"},
      {R"({"grid": ["..", "S."], "kind": "luckyshot",
           "pieces": [{"type": "rings", "at": [0, 0], "multipliers": [5, 3, 2]}]})",
       "piece 1 (rings): the lucky shot pays its own ring rewards"},
      {R"({"grid": ["..", "S."], "kind": "luckyshot",
           "pieces": [{"type": "rings", "at": [0, 0]}, {"type": "cup", "at": [1, 0]}]})",
       "piece 2 (cup): a lucky-shot course has only its rings"},
      {R"({"grid": ["..", "S."], "kind": "minigame"})", "needs at least one target"},
      {R"({"grid": ["..", "S."], "kind": "minigame",
           "pieces": [{"type": "rings", "at": [0, 0]}]})",
       "a mini-game's rings need 'multipliers'"},
      {R"({"grid": ["..", "S."], "kind": "minigame",
           "pieces": [{"type": "rings", "at": [0, 0], "radii": [2, 2, 3], "multipliers": [5, 3, 2]}]})",
       "'radii' must grow from the inner ring to the outer one"},
      {R"({"grid": ["..", "S."], "kind": "minigame",
           "pieces": [{"type": "rings", "at": [0, 0], "radii": [1, 2.5, 3], "multipliers": [5, 3, 2]}]})",
       "'radii' must be three whole numbers"},
      {R"({"grid": ["^.", "S."], "kind": "minigame", "pieces": [{"type": "cup", "at": [0, 0]}]})",
       "piece 1 (cup): a cup stands in place of a plain fairway cell"},
      {R"({"grid": ["..", "S."], "kind": "minigame", "pieces": [{"type": "cup", "at": [0.5, 0]}]})",
       "'at' must be the centre of a cell"},
      {R"({"grid": ["..", "S."], "kind": "minigame",
           "pieces": [{"type": "cup", "at": [1, 0]}, {"type": "cup", "at": [1, 0]}]})",
       "piece 2 (cup): a cup stands in place of a plain fairway cell"},
      {R"({"grid": ["..", "S."], "kind": "minigame",
           "pieces": [{"type": "zone", "from": [0, 0], "to": [1, 1], "multiplier": 0}]})",
       "'multiplier' must be from 1 to 100"},
      {R"({"grid": [".H", "S."], "pieces": [{"type": "zone", "from": [0, 0], "to": [1, 1]}]})",
       "targets belong on \"luckyshot\" and \"minigame\" courses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // Some mistakes may surface while parsing and others while building, so both calls sit
      // inside the try. Only CourseError counts as a refusal; another exception type would escape
      // the handler and fail the test.
      golf::BuildCourse(golf::ParseCourse(c.text, "bad.course.json"), "Test/bad");
      // Reached only when neither call throws. ADD_FAILURE does not stop the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted a broken course";
    } catch (const CourseError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.expect), std::string::npos) << what;
    }
  }
}

class BonusCourses : public testing_support::EngineTest {
 protected:
  // Takes course text the whole way from parser through builder to live objects, then runs a frame
  // so that their components are started before a test looks at them.
  GameObject* Build(const char* text, const char* path) {
    const golf::BuiltCourse built =
        golf::BuildCourse(golf::ParseCourse(text, "c.course.json"), path);
    GameObject* root = eng::Resources::InstantiateJson(built.tmpl, path);
    Frames(1);
    return root;
  }
  // A ball where the course's targets can see it, rolling (awake) or at rest.
  GameObject* Ball(const Vec3& at, bool resting) {
    GameObject* ball = scene().CreateGameObject("Player");
    ball->tag = golf::tags::kPlayer;
    ball->transform().SetPosition(at);
    ball->AddComponent<eng::SphereCollider>()->SetRadius(0.2f);
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    // The tests place the ball in mid-air at chosen points; gravity would pull it away before the
    // targets could judge it.
    rb->SetUseGravity(false);
    rb->WakeUp();
    // Without settling, the ball stays awake and the targets see it as still rolling.
    if (resting) Settle(*ball);
    return ball;
  }
  // The ball arrives where it stands and then comes to rest there.
  void Settle(GameObject& ball) {
    auto* rb = ball.GetComponent<eng::Rigidbody>();
    // The ball may still be asleep from an earlier rest, as when a test moves it to a second
    // target. Waking it for two frames lets the target notice the arrival before the rest. Callers
    // must run further frames afterwards for the target to react to the sleep.
    rb->WakeUp();
    Frames(2);
    rb->Sleep();
  }
};

TEST_F(BonusCourses, ALuckyShotCourseCarriesItsTargetCentreAndThreeScoredRings) {
  GameObject* root = Build(R"({"kind": "luckyshot", "grid": [".......", ".......", ".......",
      ".......", ".......", ".......", ".......", "...S..."],
      "pieces": [{"type": "rings", "at": [3, 3], "radii": [1, 2, 3]}]})",
                           "Test/luckyshot_01");
  // Found by tag in the scene, not through the returned root, so the course must be live by now.
  GameObject* centre = GameObject::FindWithTag(golf::tags::kLuckyShotEffect);
  ASSERT_NE(centre, nullptr);
  EXPECT_NE(GameObject::FindWithTag(golf::tags::kPotArea), nullptr) << "the opening view's target";
  const char* tags[] = {"Small", "Medium", "Big"};
  for (int i = 0; i < 3; ++i) {
    GameObject* ring = GameObject::FindWithTag(tags[i]);
    ASSERT_NE(ring, nullptr) << tags[i];
    auto* sphere = ring->GetComponent<eng::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger());
    // The lucky shot reads each ring's radius from its sphere's bounds.
    EXPECT_NEAR(sphere->bounds().extents.x, float(i + 1), 1e-4f) << tags[i];
    // All three rings must share the target's centre, since a shot is scored by a single distance
    // from it.
    EXPECT_NEAR(eng::Distance(ring->transform().position(), centre->transform().position()), 0.f,
                1e-4f);
    EXPECT_EQ(ring->layer, eng::LayerMask::NameToLayer("Ignore Raycast"));
  }
  // A lucky-shot course pays through its own scored rings, so the builder must not attach a
  // MiniGame to it.
  EXPECT_EQ(root->GetComponentInChildren<golf::MiniGame>(), nullptr);
}

// One target of each kind, with multipliers that tell the zone (2), the rings' centre (6) and the
// cup (10) apart. Cell centres lie on whole numbers, so the zone from -0.5 to 1.5 covers columns 0
// and 1 completely.
const char* kMiniGame = R"({"kind": "minigame", "completionReward": 40,
    "grid": ["........", "........", "........", "........", "........", "...S...."],
    "pieces": [{"type": "zone", "from": [-0.5, 3.5], "to": [1.5, 4.5], "multiplier": 2},
               {"type": "rings", "at": [5, 2], "radii": [1, 2, 3], "multipliers": [6, 4, 2]},
               {"type": "cup", "at": [1, 0], "multiplier": 10}]})";

// The three targets share one MiniGame, which holds the decision in _concluded and _multiplier.
// Whichever target reports first fixes both, and later reports leave them alone.
TEST_F(BonusCourses, AMiniGamesTargetsPointAtItsRewardAndTheFirstToDecideCounts) {
  GameObject* root = Build(kMiniGame, "Test/Minigame1 Variant");
  auto* game = root->GetComponent<golf::MiniGame>();
  ASSERT_NE(game, nullptr);
  // Comes from completionReward in the course text; it is the base amount that the multiplier is
  // applied to.
  EXPECT_EQ(game->_reward, 40);
  auto* zone = root->GetComponentInChildren<golf::MiniGameTrigger>();
  auto* rings = root->GetComponentInChildren<golf::MiniGameLuckyShot>();
  auto* cup = root->GetComponentInChildren<golf::MiniGamePot>();
  ASSERT_TRUE(zone && rings && cup);
  for (const eng::Ref<golf::MiniGame>& target : {zone->_miniGame, rings->_miniGame, cup->_miniGame})
    EXPECT_EQ(target.get(), game);
  EXPECT_EQ(zone->gameObject().layer, eng::LayerMask::NameToLayer("Ignore Raycast"));
  EXPECT_EQ(rings->_multiplierSmall, 6);
  EXPECT_EQ(cup->_multiplier, 10);

  // A ball rolling through the zone decides nothing; at rest there it does.
  const Vec3 inZone = zone->transform().position();
  // Starts awake inside the zone, so the five frames below give the zone time to decide wrongly if
  // it ignored whether the ball was moving.
  GameObject* ball = Ball({inZone.x, inZone.y - 0.3f, inZone.z}, false);
  Frames(5);
  EXPECT_FALSE(game->_concluded);
  // A sleeping rigidbody is what the targets take as a ball at rest.
  ball->GetComponent<eng::Rigidbody>()->Sleep();
  Frames(5);
  EXPECT_TRUE(game->_concluded);
  EXPECT_EQ(game->_multiplier, 2);
  // Multiplier 2 times the completion reward of 40.
  EXPECT_EQ(game->Reward(), 80);

  // Resting later in the rings' centre changes nothing: the zone came first.
  ball->transform().SetPosition(rings->transform().position());
  Settle(*ball);
  Frames(5);
  // Shows that the rings did register the ball. The multiplier staying at 2, not 6, is therefore
  // due to the game being concluded already, not to the rings missing the ball.
  EXPECT_TRUE(rings->_hasTriggered);
  EXPECT_EQ(game->_multiplier, 2);
}

// Builds the target by hand, without a course file, and rests the ball twice: first at the case's
// distance, then at the centre. The radii are left at the component's defaults, which the cases
// expect to be 1, 2 and 3, each counting as inside.
TEST_F(BonusCourses, ARingTargetDecidesByTheFirstRestingPlaceOnly) {
  struct Case {
    float from;  // distance from the centre of the first resting place
    int expect;  // the multiplier decided (0: none)
  };
  // A sphere wider than the outer ring, so that a ball can rest inside it yet outside
  // the rings: that first resting place decides nothing, and nothing later counts.
  const Case cases[] = {{0.5f, 6}, {1.f, 6}, {1.5f, 4}, {3.f, 2}, {4.f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    GameObject* owner = scene().CreateGameObject("Mini Game");
    auto* game = owner->AddComponent<golf::MiniGame>();
    GameObject* target = scene().CreateGameObject("Rings");
    target->AddComponent<eng::SphereCollider>()->SetRadius(5.f);
    target->GetComponent<eng::SphereCollider>()->SetIsTrigger(true);
    auto* rings = target->AddComponent<golf::MiniGameLuckyShot>();
    // The course builder makes this link in a real course; here it has to be set by hand for the
    // rings to have somewhere to report.
    rings->_miniGame = game;
    rings->_multiplierSmall = 6;
    rings->_multiplierMedium = 4;
    rings->_multiplierLarge = 2;
    GameObject* ball = Ball({c.from, 0, 0}, true);
    Frames(3);
    // Reads the multiplier only once the game is concluded, so an undecided game compares as 0
    // whatever the field holds.
    EXPECT_EQ(game->_concluded ? game->_multiplier : 0, c.expect);
    // True even for the ball at 4, outside the rings: the first rest uses up the target whether or
    // not it pays.
    EXPECT_TRUE(rings->_hasTriggered);
    // The centre is worth 6, so a second decision would show: the ball that first rested at 1.5
    // must keep 4, and the one at 4 must stay undecided.
    ball->transform().SetPosition({0, 0, 0});
    Settle(*ball);
    Frames(3);
    EXPECT_EQ(game->_concluded ? game->_multiplier : 0, c.expect);
    // Every case builds its objects around the same origin, so they are removed at once; a
    // leftover ball or target would take part in the next case.
    eng::DestroyImmediate(ball);
    eng::DestroyImmediate(target);
    eng::DestroyImmediate(owner);
  }
}

}  // namespace
