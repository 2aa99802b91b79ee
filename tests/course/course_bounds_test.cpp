// Where the ball counts as on the course: over the lanes and the pieces that carry
// it, not over the space between lanes or past the edge of the grid. And the
// borders that keep it there stand on the lane they border, however high it is.

#include "course/course_bounds.h"

#include <gtest/gtest.h>

#include <string>

#include "course/course_builder.h"
#include "course/course_format.h"

namespace {

using eng::Vec3;

// Two lanes with a cell of nothing between them, a gap in the left one and a
// plank across the space at the far end. Cells are 1 wide, the grid centred on the
// origin: column c's centre is at x = c - 3, row r's at z = 2.5 - r.
golf::CourseDesc TwoLanes() {
  return golf::ParseCourse(R"({
    "grid":    ["... ...",
                "... .H.",
                "._. ...",
                "... ...",
                "... ...",
                ".S. ..."],
    "heights": ["444 000",
                "444 000",
                "444 000",
                "444 000",
                "444 000",
                "444 000"],
    "pieces": [{"type": "bridge", "from": [2.5, 0], "to": [3.5, 0], "level": 4}]
  })",
                           "two lanes.course.json");
}

TEST(CourseBounds, TheBallIsOnTheCourseOverLanesAndPiecesOnly) {
  const golf::CourseDesc course = TwoLanes();
  const golf::BuiltCourse built = golf::BuildCourse(course, "tests/two lanes");
  struct Case {
    const char* what;
    Vec3 ball;
    const char* reason;  // nullptr: on the course
  };
  const Case cases[] = {
      {"on the tee", {-2, 1.2f, -2.5f}, nullptr},
      {"on the green", {2, 0.2f, 1.5f}, nullptr},
      {"pressed into the border beside the lane", {-0.45f, 1.2f, -1.5f}, nullptr},
      {"falling through the gap", {-2, 0.5f, 0.5f}, nullptr},
      {"fallen below the course, drifting past its edge", {-3.8f, -1.f, 0.5f}, nullptr},
      {"on the plank over the space between lanes", {0, 1.2f, 2.5f}, nullptr},
      {"on top of the border", {-0.4f, 1.5f, -1.5f}, "passed over a rail"},
      {"over the space between the lanes", {0, 1.0f, -0.5f}, "passed over a rail"},
      {"past the far end", {-2, 1.2f, 3.4f}, "outside the course's bounds"},
      {"beside the right lane", {3.7f, 0.2f, 0}, "outside the course's bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    golf::CourseBounds bounds(course, built);
    const std::string off = bounds.Check(c.ball);
    if (!c.reason) {
      EXPECT_EQ(off, "");
    } else {
      EXPECT_NE(off.find(c.reason), std::string::npos) << off;
      EXPECT_NE(off.find("column "), std::string::npos) << off;
    }
  }
}

// A ball that rolls off the island into the gap beside it may drift past the
// island's edge as it falls, until it is back on a floor.
TEST(CourseBounds, ABallFallingFromAGapMayDriftUntilItLandsAgain) {
  const golf::CourseDesc course = golf::ParseCourse(R"({
    "grid": ["_..H._", "_...._", "_.S.._"]
  })",
                                                    "island.course.json");
  golf::CourseBounds bounds(course, golf::BuildCourse(course, "tests/island"));
  // Columns run from x = -3 to 3, rows from z = 1.5 (row 0) to -1.5.
  EXPECT_EQ(bounds.Check({-0.5f, 0.2f, 0}), "") << "on the island";
  EXPECT_NE(bounds.Check({-3.3f, 0.2f, 0}), "") << "past the edge, never in the gap";
  golf::CourseBounds falling(course, golf::BuildCourse(course, "tests/island"));
  EXPECT_EQ(falling.Check({-2.4f, 0.0f, 0}), "") << "over the gap";
  EXPECT_EQ(falling.Check({-3.3f, -0.3f, 0}), "") << "falling past the edge";
  EXPECT_EQ(falling.Check({-0.5f, 0.2f, 0}), "") << "brought back";
  EXPECT_NE(falling.Check({-3.3f, 0.2f, 0}), "") << "past the edge again, on the level";
}

TEST(CourseBounds, PlayingSurfacesAreTheOnesABallRollsOn) {
  for (const char* tag : {"Ground", "Spiral", "Pipe", "Hole"})
    EXPECT_TRUE(golf::CourseBounds::PlayingSurface(tag)) << tag;
  for (const char* tag : {"Wall", "Obstacle", "Fan", ""})
    EXPECT_FALSE(golf::CourseBounds::PlayingSurface(tag)) << tag;
}

// A raised lane's border on its east and south sides once took the height of the
// empty cell beside it, and stood no higher than the ground: a ball rolled
// straight off the lane over it.
TEST(CourseBounds, BordersOfARaisedLaneStandAboveItOnEverySide) {
  const golf::CourseDesc course = golf::ParseCourse(R"({
    "grid":    ["...", ".H.", ".S."],
    "heights": ["888", "888", "888"]
  })",
                                                    "raised.course.json");
  const golf::BuiltCourse built = golf::BuildCourse(course, "tests/raised");
  const float top = course.Height(8) + golf::CourseMetrics::kRailHeight;
  int borders = 0;
  for (const golf::BuiltPiece& p : built.pieces) {
    if (p.kind != "border") continue;
    ++borders;
    EXPECT_NEAR(p.max.y, top, 1e-3f) << p.name << " from (" << p.min.x << ", " << p.min.z
                                     << ") to (" << p.max.x << ", " << p.max.z << ")";
  }
  EXPECT_GE(borders, 4);
}

}  // namespace
