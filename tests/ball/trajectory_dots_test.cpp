// The dotted aim: evenly spaced dots along the preview's points, a landing ring at
// its end, full power in the ball's full-force colour, nothing once the ball is
// struck.
#include "ball/trajectory_dots.h"

#include <gtest/gtest.h>

#include "ball/ball_fixture.h"
#include "ball/trajectory_projection.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace {

using eng::Vec3;
using golf::TrajectoryDots;

TEST(TrajectoryDotsResample, SpacingGapEndAndLimits) {
  // A bent path: 1 along x, then 1 along z.
  const std::vector<Vec3> bent = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  struct Case {
    const char* what;
    std::vector<Vec3> path;
    float gap, spacing;
    int maxDots;
    std::vector<Vec3> expected;
  };
  const Case cases[] = {
      {"round the corner, ending on the last point",
       bent,
       0.25f,
       0.5f,
       10,
       {{0.25f, 0, 0}, {0.75f, 0, 0}, {1, 0, 0.25f}, {1, 0, 0.75f}, {1, 0, 1}}},
      {"the end is not doubled when a dot falls next to it",
       bent,
       0.f,
       0.5f,
       10,
       {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 0, 0.5f}, {1, 0, 1}}},
      {"at most maxDots", bent, 0.f, 0.1f, 3, {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}}},
      {"a path shorter than the gap shows nothing", {{0, 0, 0}, {0.2f, 0, 0}}, 0.35f, 0.3f, 10, {}},
      {"points all on the ball (no pull sideways) show nothing",
       {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
       0.35f,
       0.3f,
       10,
       {}},
      {"one point is no path", {{0, 0, 0}}, 0.f, 0.3f, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = TrajectoryDots::Resample(c.path, c.gap, c.spacing, c.maxDots);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(eng::Magnitude(got[i] - c.expected[i]), 0.f, 1e-5f) << i;
  }
}

class TrajectoryDotsTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    dots = player->GetComponent<TrajectoryDots>();
    line = player->GetComponent<golf::TrajectoryProjection>()->lr.get();
    ASSERT_NE(dots, nullptr);
    ASSERT_NE(line, nullptr);
    WaitUntilReady();
  }
  bool MarkerShown() const {
    return dots->marker()->GetComponent<eng::SpriteRenderer>()->enabled();
  }
  TrajectoryDots* dots = nullptr;
  eng::LineRenderer* line = nullptr;
};

TEST_F(TrajectoryDotsTest, FollowThePreviewAndGoWithTheShot) {
  // The line keeps the preview's points but is not drawn.
  EXPECT_FALSE(line->enabled());
  EXPECT_EQ(dots->shownDots(), 0);
  EXPECT_FALSE(MarkerShown());

  Press();
  DragBy({0, -90});  // a medium pull
  ASSERT_GE(line->positionCount(), 2);
  const int medium = dots->shownDots();
  ASSERT_GT(medium, 1);
  // The marker lies on the ground under the preview's last point.
  const Vec3 end = line->GetPosition(line->positionCount() - 1);
  const Vec3 marker = dots->marker()->transform().position();
  EXPECT_NEAR(marker.x, end.x, 1e-4f);
  EXPECT_NEAR(marker.z, end.z, 1e-4f);
  EXPECT_NEAR(marker.y, end.y - dots->groundOffset, 1e-4f);
  EXPECT_TRUE(MarkerShown());
  const eng::Color mediumColor = dots->dot(0)->GetComponent<eng::SpriteRenderer>()->color;

  // A full pull reaches farther: more dots, in the full-force colour.
  DragBy({0, -400});
  ASSERT_GE(pc->LerpNormalized(), 0.999f);
  EXPECT_GT(dots->shownDots(), medium);
  const eng::Color full = dots->dot(0)->GetComponent<eng::SpriteRenderer>()->color;
  EXPECT_NEAR(full.r, pc->playerFullForceColor.r, 1e-4f);
  EXPECT_NEAR(full.g, pc->playerFullForceColor.g, 1e-4f);
  EXPECT_NE(full.g, mediumColor.g);

  // Struck: the preview is cleared, and the dots and the marker go with it.
  Release();
  WaitForSwing();
  Frames(2);
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_EQ(dots->shownDots(), 0);
  EXPECT_FALSE(MarkerShown());
  for (int i = 0; i < dots->maxDots; ++i)
    EXPECT_FALSE(dots->dot(i)->GetComponent<eng::SpriteRenderer>()->enabled()) << i;
}

}  // namespace
