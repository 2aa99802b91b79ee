#include "course/course_bounds.h"

#include <cmath>
#include <cstdio>

#include "level/game_names.h"

namespace golf {

namespace {

// How far the ball's centre may reach past the edge of a cell before it counts as
// gone: half a rail's thickness. A ball pressed hard into a rail dents it a little;
// one whose centre is over the middle of the rail is on top of it, not beside it.
constexpr float kTolerance = 0.5f * CourseMetrics::kRailThickness;

bool CarriesBall(const BuiltPiece& p) {
  return p.kind == "spiral" || p.kind == "pipe" || p.kind == "ramp" || p.kind == "bridge";
}

}  // namespace

CourseBounds::CourseBounds(const CourseDesc& course, const BuiltCourse& built)
    : course_(course), bottom_(built.min.y) {
  for (const BuiltPiece& p : built.pieces)
    if (CarriesBall(p)) pieces_.push_back({p.min.x, p.min.z, p.max.x, p.max.z});
}

bool CourseBounds::PlayingSurface(std::string_view tag) {
  return tag == tags::kGround || tag == tags::kSpiral || tag == tags::kPipe || tag == tags::kHole;
}

CourseBounds::Place CourseBounds::Classify(float x, float z, float* floor) const {
  if (floor) *floor = -1e9f;
  for (const Area& a : pieces_)
    if (x >= a.x0 && x <= a.x1 && z >= a.z0 && z <= a.z1) return Place::Course;
  // The grid is centred on the origin, row 0 at the far (+Z) end.
  const float col = x / course_.cell + float(course_.width) * 0.5f - 0.5f;
  const float row = float(course_.depth) * 0.5f - z / course_.cell - 0.5f;
  const int c = int(std::floor(col + 0.5f)), r = int(std::floor(row + 0.5f));
  if (!course_.inside(c, r)) return Place::Outside;
  switch (course_.at(c, r).kind) {
    case CellKind::Void:
      return Place::Void;
    case CellKind::Gap:
      return Place::Gap;
    default:
      if (floor) *floor = course_.Height(course_.LevelAt({col, row}));
      return Place::Course;
  }
}

std::string CourseBounds::Check(const eng::Vec3& ball) {
  // Below everything the course is made of the ball is falling, wherever it
  // drifts, and the game brings it back.
  if (ball.y < bottom_) return {};
  float floor = 0;
  const Place here = Classify(ball.x, ball.z, &floor);
  if (here == Place::Gap) {
    falling_ = true;
    return {};
  }
  if (here == Place::Course) {
    // A ball that dropped into a gap falls on past the floors beside it until it
    // stands on one again (or is brought back to its last shot).
    if (falling_ && ball.y >= floor) falling_ = false;
    return {};
  }
  if (falling_) return {};
  for (float dx : {-kTolerance, 0.f, kTolerance})
    for (float dz : {-kTolerance, 0.f, kTolerance})
      if (Classify(ball.x + dx, ball.z + dz) != Place::Void &&
          Classify(ball.x + dx, ball.z + dz) != Place::Outside)
        return {};
  // Grid units, as course files count them: integers at cell centres.
  const float col = ball.x / course_.cell + float(course_.width) * 0.5f - 0.5f;
  const float row = float(course_.depth) * 0.5f - ball.z / course_.cell - 0.5f;
  char where[160];
  std::snprintf(where, sizeof where, "column %.1f, row %.1f (x %.2f, y %.2f, z %.2f)",
                static_cast<double>(col), static_cast<double>(row), static_cast<double>(ball.x),
                static_cast<double>(ball.y), static_cast<double>(ball.z));
  if (here == Place::Void) return std::string("passed over a rail, off the course at ") + where;
  return std::string("went outside the course's bounds at ") + where;
}

}  // namespace golf
