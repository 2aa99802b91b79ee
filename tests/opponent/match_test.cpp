/*
 * Checks a match from its rules down to the opponent's strokes. The referee, countdown and payout
 * tests call plain functions, while the web and shooter tests build objects in an engine scene. An
 * area is turned into a grid of nodes, links between nodes say where to aim and how hard, and the
 * shooter picks a node near the ball and strikes along its link. The last test covers the course
 * text from which such a web is read, including the messages for mistakes in it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "course/course_format.h"
#include "opponent/ai_manager.h"
#include "opponent/ai_web.h"
#include "opponent/match_rules.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using match::Outcome;
using testing_support::EngineTest;

// ---- the referee -----------------------------------------------------------------

// One event of a match: a side's stroke ending without holing ('p' player, 'o'
// opponent) or its holing ('P', 'O').
std::optional<Outcome> Play(const std::string& events, match::Score& s) {
  // Holds the first decision and stops there, so later letters are never played. If the letters
  // run out first the result is empty, and the score stays with the caller for further checks.
  std::optional<Outcome> decided;
  for (char e : events) {
    std::optional<Outcome> d;
    switch (e) {
      case 'p':
        d = s.ShotPlayed(true);
        break;
      case 'o':
        d = s.ShotPlayed(false);
        break;
      // Holing counts as a stroke by itself, so "pp" followed by "P" is three strokes, not two.
      case 'P':
        d = s.Pot(true);
        break;
      case 'O':
        d = s.Pot(false);
        break;
    }
    if (d && !decided) decided = d;
    if (decided) break;
  }
  return decided;
}

// A side that is in does not win at once: the other may play on until it has used as many strokes.
// With the opponent in with 4 and the player on 3, the player's next stroke decides, a draw if it
// holes and a loss if not. Holing in fewer strokes wins immediately.
TEST(MatchRules, DecisionTable) {
  struct Case {
    const char* events;
    std::optional<Outcome> outcome;
    const char* why;
  };
  // Adjacent literals join into one string, so "pp" "oooO" "p" "P" is played as "ppoooOpP"; the
  // breaks only separate the phases of the match.
  const Case cases[] = {
      {"ooopp"
       "P",
       Outcome::Win, "player holes in 3 after the opponent used 3 without holing"},
      {"pppoooO"
       "p",
       Outcome::Lose, "opponent in with 4, player's 4th stroke ends outside"},
      {"pppoooO"
       "P",
       Outcome::Draw, "opponent in with 4, player's 4th stroke holes"},
      {"pp"
       "oooO",
       std::nullopt, "opponent in with 4, player has 2: nothing yet"},
      {"pp"
       "oooO"
       "P",
       Outcome::Win, "then the player's 3rd stroke holes"},
      {"pp"
       "oooO"
       "p"
       "P",
       Outcome::Draw, "the 4th holes"},
      {"pp"
       "oooO"
       "p"
       "p",
       Outcome::Lose, "the 4th ends outside"},
      {"P"
       "O",
       Outcome::Draw, "both hole in one"},
      {"oP", Outcome::Win, "player holes in one after the opponent's first stroke"},
      {"P"
       "oo",
       Outcome::Win, "player in with 1; the opponent's first stroke decides"},
  };
  for (const Case& c : cases) {
    match::Score s;
    EXPECT_EQ(Play(c.events, s), c.outcome) << c.why << " (" << c.events << ")";
  }
}

TEST(MatchRules, StrokesAfterHolingAreIgnored) {
  match::Score s;
  s.Pot(true);
  EXPECT_EQ(s.ShotPlayed(true), std::nullopt);
  EXPECT_EQ(s.Pot(true), std::nullopt);
  // Pot counted the one stroke; the two calls after it would have made this 3.
  EXPECT_EQ(s.playerShots, 1);
}

TEST(MatchRules, CountdownTextsAndDial) {
  EXPECT_EQ(match::TimerText(90.f), "01 : 30");
  // Seconds are cut, not rounded, so 59.99 shows 59, and a time below zero shows as zero.
  EXPECT_EQ(match::TimerText(59.99f), "00 : 59");
  EXPECT_EQ(match::TimerText(0.f), "00 : 00");
  EXPECT_EQ(match::TimerText(-3.f), "00 : 00");
  EXPECT_EQ(match::ShotsText(3), "SHOTS : 03");
  EXPECT_EQ(match::ShotsText(12), "SHOTS : 12");
  // The band number rises as the fraction falls, with the changes between 0.67 and 0.66 and
  // between 0.34 and 0.33.
  EXPECT_EQ(match::DialBand(0.67f), 0);
  EXPECT_EQ(match::DialBand(0.66f), 1);
  EXPECT_EQ(match::DialBand(0.34f), 1);
  EXPECT_EQ(match::DialBand(0.33f), 2);
}

TEST(MatchRules, StakeAndPayouts) {
  // Halving is in whole coins, so an odd pot of 75 gives a stake of 37, and a doubled draw pays 74
  // rather than 75.
  EXPECT_EQ(match::Stake(75), 37);
  EXPECT_EQ(match::Payout(Outcome::Draw, 75), 37);
  EXPECT_EQ(match::Payout(Outcome::Draw, 75) + match::DoubledExtra(Outcome::Draw, 75), 74);
  EXPECT_EQ(match::Payout(Outcome::Win, 100) + match::DoubledExtra(Outcome::Win, 100), 200);
  EXPECT_EQ(match::Payout(Outcome::Lose, 100), 0);
  EXPECT_EQ(match::DoubledExtra(Outcome::Lose, 100), 50);  // the stake back
}

// ---- the web ---------------------------------------------------------------------

TEST(AiArea, GridPositionsOfTheExample) {
  AiArea a;
  a._matrix = {3, 2};
  a._scale = {4, 1, 2};
  a._position = {10, 0, 5};
  a.NodesHeight = 1;
  const auto g = a.NodeMatrix();
  ASSERT_EQ(g.size(), 2u);
  ASSERT_EQ(g[0].size(), 3u);
  // Columns spread over the width around the centre: 10 - 4/2 = 8, then steps of 4/(3-1) = 2. Rows
  // do the same in depth, from 5 - 2/2 = 4 to 6. The result is indexed by row first, then column,
  // although the matrix gives columns first.
  const float xs[] = {8, 10, 12}, zs[] = {4, 6};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(g[size_t(r)][size_t(c)].x, xs[c], 1e-5f);
      EXPECT_NEAR(g[size_t(r)][size_t(c)].y, 1.f, 1e-5f);
      EXPECT_NEAR(g[size_t(r)][size_t(c)].z, zs[r], 1e-5f);
    }
  EXPECT_EQ(AiNodeName(0, 0, 0), "Area 0 Node 0,0");
  // The name also puts the row before the column: second row, third column.
  EXPECT_EQ(AiNodeName(0, 1, 2), "Area 0 Node 1,2");
}

TEST(AiArea, NegativeAndSingleCounts) {
  AiArea neg;
  neg._matrix = {-2, 3};
  EXPECT_TRUE(neg.NodeMatrix().empty());
  EXPECT_EQ(neg._matrix.x, 0);  // the clamp is written back

  // One column: no division by zero, the nodes lie on the minus-x edge.
  AiArea single;
  single._matrix = {1, 2};
  single._scale = {4, 1, 2};
  single._position = {10, 0, 5};
  const auto g = single.NodeMatrix();
  ASSERT_EQ(g.size(), 2u);
  for (const auto& row : g) {
    ASSERT_EQ(row.size(), 1u);
    EXPECT_FALSE(std::isnan(row[0].x));
    // The step would be 4/(1-1); the node lands on 10 - 4/2 = 8 instead of the centre at 10.
    EXPECT_NEAR(row[0].x, 8.f, 1e-5f);
  }
}

TEST(AiArea, RotationTurnsNodesRoundTheCentre) {
  AiArea a;
  a._matrix = {2, 1};
  // With no depth and a single row, both nodes lie on the centre line at x = -2 and 2, so after
  // the turn x must vanish and the half width of 2 must appear on z.
  a._scale = {4, 1, 0};
  a._position = {0, 0, 0};
  a._rotation = {0, 90, 0};
  const auto g = a.NodeMatrix();
  ASSERT_EQ(g[0].size(), 2u);
  // A quarter turn about y carries the -x end to +z.
  EXPECT_NEAR(g[0][0].x, 0.f, 1e-4f);
  EXPECT_NEAR(std::abs(g[0][0].z), 2.f, 1e-4f);
}

class AiWebTest : public EngineTest {};

TEST_F(AiWebTest, GenerateNamesNodesAndReplacesOldOnes) {
  eng::GameObject* go = scene().CreateGameObject("Web");
  auto* web = go->AddComponent<AiWeb>();
  AiArea a;
  a._matrix = {3, 2};
  a._scale = {4, 1, 2};
  a._position = {10, 0, 5};
  a.NodesRadius = 0.7f;
  web->_aiAreas = {a};
  web->GenerateNodes();
  // Nodes come back row by row, so the first is 0,0 and the last is 1,2.
  auto nodes = web->Nodes();
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes.front()->gameObject().name, "Area 0 Node 0,0");
  EXPECT_EQ(nodes.back()->gameObject().name, "Area 0 Node 1,2");
  auto* sphere = nodes[0]->GetComponent<eng::SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  // A trigger does not push the ball aside as it rolls through a node.
  EXPECT_TRUE(sphere->isTrigger());
  EXPECT_FLOAT_EQ(sphere->radius(), 0.7f);

  // Gives the first set a link to lose, so that the second generation can be seen to start fresh.
  nodes[0]->AddTarget({eng::Ref<AiNode>(nodes[1]), AiWeight::Low});
  web->GenerateNodes();
  // Fetched again because the earlier pointers belong to nodes that have been replaced; a count of
  // 12 would mean the old ones had stayed.
  nodes = web->Nodes();
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_TRUE(nodes[0]->_targets.empty());  // links go with the old nodes
}

TEST_F(AiWebTest, LinkOperations) {
  auto node = [&](const char* n) { return scene().CreateGameObject(n)->AddComponent<AiNode>(); };
  AiNode* a = node("a");
  AiNode* b = node("b");
  AiNode* c = node("c");
  // Without links a node answers with itself at Mid.
  AiTarget self = a->Target();
  // A caller therefore gets a node to aim at even where the web has no links.
  EXPECT_EQ(self.TargetNode.get(), a);
  EXPECT_EQ(self.Weight, AiWeight::Mid);

  a->AddTarget({eng::Ref<AiNode>(a), AiWeight::Max});  // itself: refused
  a->AddTarget({eng::Ref<AiNode>(b), AiWeight::Low});
  a->AddTarget({eng::Ref<AiNode>(b), AiWeight::High});  // b again: refused
  a->AddTarget({eng::Ref<AiNode>(c), AiWeight::Auto});
  ASSERT_EQ(a->_targets.size(), 2u);
  // The first link to a node wins: b keeps Low, and the later High is dropped rather than
  // replacing it.
  EXPECT_EQ(a->_targets[0].Weight, AiWeight::Low);
  EXPECT_EQ(a->_targets[1].TargetNode.get(), c);

  a->RemoveTarget({eng::Ref<AiNode>(b), AiWeight::Max});  // the weight does not matter
  ASSERT_EQ(a->_targets.size(), 1u);
  EXPECT_EQ(a->_targets[0].TargetNode.get(), c);
}

// ---- the shooter -----------------------------------------------------------------

class AiShooterTest : public EngineTest {
 protected:
  // A full strike is an impulse of 10 on a mass of 2, a speed of 5, so each expected speed below
  // is the weight's fraction times 5. The ball rests at the origin.
  void SetUp() override {
    EngineTest::SetUp();
    manager = scene().CreateGameObject("AI Manager")->AddComponent<AiManager>();
    manager->MaxForce = 10.f;
    manager->MaxDistance = 8.f;
    manager->NodeCheckRadius = 3.f;
    // Zeros in the first two pairs take the deviation out, so a strike can be compared with exact
    // numbers.
    manager->_difficultyPresets = {{{0, 0}, {0, 0}, {0.5f, 0.5f}}};
    eng::GameObject* ball = scene().CreateGameObject("Opponent");
    ball->AddComponent<eng::SphereCollider>()->SetRadius(0.2f);
    rb = ball->AddComponent<eng::Rigidbody>();
    // Without gravity the ball stays in place during the frames before the strike, and its
    // vertical speed stays zero.
    rb->SetUseGravity(false);
    rb->SetMass(2.f);
    ai = ball->AddComponent<AiController>();
  }
  // Makes a node by hand with a trigger sphere, like the ones a web generates, but at a chosen
  // place.
  AiNode* Node(const char* name, eng::Vec3 at) {
    eng::GameObject* go = scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<eng::SphereCollider>()->SetIsTrigger(true);
    return go->AddComponent<AiNode>();
  }
  AiManager* manager = nullptr;
  eng::Rigidbody* rb = nullptr;
  AiController* ai = nullptr;
};

TEST_F(AiShooterTest, ZeroDeviationStrikesExactlyAlongTheLinkWithItsWeight) {
  // This node is 1 from the ball, inside the search radius of 3, while the goal is about 6.08
  // away, so the goal can be reached only through the link.
  AiNode* near = Node("near", {1, 0, 0});
  AiNode* goal = Node("goal", {1, 0, 6});
  near->AddTarget({eng::Ref<AiNode>(goal), AiWeight::High});
  Frames(2);
  ai->Strike();
  // 0.8 of the full strike, towards the goal's position seen from above.
  const eng::Vec3 expected = eng::Vec3(1, 0, 6) / std::sqrt(37.f) * (0.8f * 10.f / 2.f);
  EXPECT_NEAR(rb->velocity().x, expected.x, 1e-3f);
  EXPECT_NEAR(rb->velocity().z, expected.z, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0.f, 1e-5f);
}

TEST_F(AiShooterTest, NodeWithoutLinksAimsAtItselfAtMid) {
  Node("lonely", {0, 0, 2});
  Frames(2);
  ai->Strike();
  // The node answers with itself at Mid, whose fraction is 0.6, so the speed is 3 towards it.
  EXPECT_NEAR(rb->velocity().z, 0.6f * 10.f / 2.f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 0.f, 1e-4f);
}

TEST_F(AiShooterTest, NoNodeNearStrikesAtSixTenthsInSomeFlatDirection) {
  Node("far", {0, 0, 20});
  Frames(2);
  ai->Strike();
  const eng::Vec3 v = rb->velocity();
  // The node at 20 is beyond the radius of 3. The direction is left open, so only the flat length
  // is compared, again 3.
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 0.6f * 10.f / 2.f, 1e-3f);
  EXPECT_NEAR(v.y, 0.f, 1e-5f);
}

TEST(AiShooter, TurnAndWeights) {
  const eng::Vec3 t = TurnAboutVertical({0, 0, 1}, 90.f);
  EXPECT_NEAR(t.x, 1.f, 1e-5f);  // clockwise from above: +z towards +x
  EXPECT_NEAR(t.z, 0.f, 1e-5f);
  // Auto divides the distance by the maximum, 12 / 8 = 1.5, so a far target can ask for more than
  // a full strike. The named weights ignore the distance.
  EXPECT_FLOAT_EQ(WeightFraction(AiWeight::Auto, 12.f, 8.f), 1.5f);  // no clamp
  EXPECT_FLOAT_EQ(WeightFraction(AiWeight::Min, 1.f, 8.f), 0.2f);
  EXPECT_FLOAT_EQ(WeightFraction(AiWeight::Max, 1.f, 8.f), 1.f);
  // A value outside the enumeration gives a negative number, which cannot be mistaken for a real
  // fraction.
  EXPECT_LT(WeightFraction(static_cast<AiWeight>(9), 1.f, 8.f), 0.f);
}

// ---- the course format's web -----------------------------------------------------

TEST(MatchCourseFormat, WebMistakesAreRefusedWithTheirPlace) {
  // All cases share this grid, so a refusal comes from the match part alone.
  const std::string grid = R"("grid": ["..H..", ".....", "..S.."])";
  struct Case {
    const char* match;
    const char* message;
  };
  // A node is written as area:row,column, so "0:0,1" is the second column of the first row. In the
  // first case that node is only a destination, and each node needs a link of its own.
  const Case cases[] = {
      {R"({"enemy": [1, 2], "areas": [{"from": [0, 2], "to": [4, 0], "columns": 2}], "links": [["0:0,0", "0:0,1"]]})",
       "node 0:0,1 has no links"},
      {R"({"enemy": [1, 2], "areas": [{"from": [0, 2], "to": [4, 0]}], "links": [["0:0,0", "0:0,0"]]})",
       "cannot link to itself"},
      {R"({"enemy": [1, 2], "areas": [{"from": [0, 2], "to": [4, 0]}], "links": [["0:0,0", "0:3,0"]]})",
       "there is no node 0:3,0"},
      {R"({"enemy": [1, 2], "areas": [{"from": [0, 2], "to": [4, 0], "columns": 2}], "links": [["0:0,0", "0:0,1", "Hard"]]})",
       "the weight must be"},
  };
  for (const Case& c : cases) {
    try {
      ParseCourse("{" + grid + R"(, "match": )" + c.match + "}", "m.course.json");
      // Reached only if parsing did not throw; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << c.match;
    } catch (const CourseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The two nodes link to each other, so neither is without a link; the second link leaves out its
  // weight, which is then stored as 0.
  const CourseDesc ok = ParseCourse(
      "{" + grid +
          R"(, "match": {"enemy": [1, 2], "areas": [{"from": [0, 2], "to": [4, 0], "columns": 2}],
             "links": [["0:0,0", "0:0,1", "Mid"], ["0:0,1", "0:0,0"]]}})",
      "m.course.json");
  ASSERT_TRUE(ok.match.present);
  EXPECT_EQ(ok.match.links[0].weight, 3);
  EXPECT_EQ(ok.match.links[1].weight, 0);
}

}  // namespace
}  // namespace golf
