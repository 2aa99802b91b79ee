#pragma once
// Where a ball may go while a level is played: over the course's own playing
// surface. A ball that sails over a border rail into the space beside a lane, or
// beyond the edge of the grid, has left the course even if it lands on another
// part of it; so has a ball that comes to roll on top of a rail, a wall, a block
// or a bumper. The course checker and the solution search refuse strikes that do
// either, so a recorded route is one a player is meant to take.
//
// Over a gap ('_') the ball is still on the course: it falls, and the fall brings
// it back to where the shot was taken; a ball falling from a gap, and any ball
// below the bottom of the course, may drift anywhere until it stands on a floor
// again.

#include <string>
#include <string_view>
#include <vector>

#include "course/course_builder.h"
#include "course/course_format.h"

namespace golf {

class CourseBounds {
 public:
  CourseBounds(const CourseDesc& course, const BuiltCourse& built);

  // Follows the ball frame by frame. Empty while its centre is over the course;
  // otherwise what the ball crossed and where, in grid units ("passed over a
  // rail, off the course at column 3.0, row 8.2 ...").
  std::string Check(const eng::Vec3& ball);

  // Tags of the surfaces a ball may roll on: the fairway, slopes, ramps and
  // bridges, spiral decks, the inside of pipes and the cup.
  static bool PlayingSurface(std::string_view tag);

 private:
  enum class Place { Course, Gap, Void, Outside };
  // What lies under (x, z); for the grid's floor cells also the floor's height.
  Place Classify(float x, float z, float* floor = nullptr) const;

  CourseDesc course_;
  float bottom_ = 0;      // the lowest point of anything that collides
  bool falling_ = false;  // dropped into a gap and not yet back on a floor
  // Footprints (x0, z0, x1, z1) of the pieces that carry the ball off the grid's
  // own cells: spiral boxes, pipes, free ramps and bridges.
  struct Area {
    float x0, z0, x1, z1;
  };
  std::vector<Area> pieces_;
};

}  // namespace golf
