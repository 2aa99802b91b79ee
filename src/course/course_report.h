#pragma once
// A plain summary of a built course: what the listing command prints and the
// course checks read. Everything here comes from the builder's own record, so it
// needs no engine.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "course/course_builder.h"

namespace golf {

struct CourseReport {
  std::string resourcePath;
  std::string title;
  int par = 0, allowedShots = 0, completionReward = 0;
  int gridWidth = 0, gridDepth = 0;
  eng::Vec3 min{0}, max{0};  // bounds of everything that collides
  eng::Vec3 start{0}, cup{0};
  std::map<std::string, int> kinds;  // piece kind -> count
  std::map<std::string, int> tags;   // collider tag -> objects
  int movingPieces = 0;
};

CourseReport ReportCourse(const CourseDesc& course, const BuiltCourse& built,
                          const std::string& resourcePath);
nlohmann::json ToJson(const CourseReport& report);
// One line per level, then its pieces; for people reading a terminal.
std::string ToText(const CourseReport& report);

}  // namespace golf
