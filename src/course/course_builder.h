#pragma once
// Turns a parsed course into a level template: one object tree with the tee
// ("Player Position"), the cup ("Hole" with its "Pot Area" and flag), colliders
// tagged for the ball's ground probe, meshes for drawing (registered in the mesh
// library under "course/<resource path>/..."), and scenery that never collides.
//
// Layout of the template, for anyone copying pieces of it:
//   level (N)                    the root
//     Player Position            ball start, ball centre height
//     Course   (scale 10)        every collider lives in here, each on its own
//       <piece> (scale 0.1)      tagged object, at world units once scaled back:
//                                a copy of a piece made as a root with its local
//                                scale times 10 stands exactly where it stands.
//       Hole (scale 0.1)         the cup; children "Pot Area" and "Flag"
//     Scenery                    props, the island under the course, tee mat
// Static pieces are marked static; rotating obstacles and fans are not.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "course/course_format.h"
#include "level/game_names.h"
#include "platform/core/math.h"

namespace golf {

// Every course collider is on kCourseLayer (level/game_names.h), the ball's
// level-architecture mask.

// Sizes the course is built around (world units).
struct CourseMetrics {
  static constexpr float kBallRadius = 0.2f;
  static constexpr float kCupRadius = 0.36f;  // opening of the cup
  static constexpr float kCupDepth = 0.6f;    // a ball at rest in it sits 0.4 below the rim
  static constexpr float kRailHeight = 0.3f;  // borders above the fairway
  static constexpr float kRailThickness = 0.2f;
  static constexpr float kBaseY = -0.5f;  // bottom of the fairway blocks
  static constexpr float kContainerScale = 10.f;
};

struct BuiltPiece {
  std::string name;  // object name in the template
  std::string kind;  // "fairway", "slope", "border", "cup", "pipe", ...
  std::string tag;   // "" for scenery
  bool isStatic = true;
  eng::Vec3 min{0}, max{0};  // world bounds
};

struct BuiltCourse {
  nlohmann::json tmpl;
  std::vector<BuiltPiece> pieces;
  eng::Vec3 min{0}, max{0};  // bounds of everything that collides
  eng::Vec3 start{0};        // "Player Position"
  eng::Vec3 cup{0};          // "Hole" origin (rim centre)
};

// resourcePath names the meshes and the root ("Levels Prefabs/level (3)" gives a
// root named "level (3)"). Throws CourseError for a course that cannot be built.
BuiltCourse BuildCourse(const CourseDesc& course, const std::string& resourcePath);

// The importer behind "*.course.json" resources: parse, build, return the template.
nlohmann::json ImportCourseFile(const std::string& file, const std::string& resourcePath);

}  // namespace golf
