/*
 * Gathers a course's description and the builder's record of it into one flat value, then writes
 * that value out as JSON or as terminal text. ReportCourse does the counting and copying; both
 * writers read nothing but the CourseReport, so a new figure has to be filled in there before
 * either can show it. The counts sit in ordered maps, which keeps the listing order the same from
 * run to run.
 */
#include "course/course_report.h"

#include <cstdio>
#include <sstream>

namespace golf {

CourseReport ReportCourse(const CourseDesc& course, const BuiltCourse& built,
                          const std::string& resourcePath) {
  CourseReport r;
  r.resourcePath = resourcePath;
  r.title = course.title;
  r.par = course.par;
  r.allowedShots = course.allowedShots;
  r.completionReward = course.completionReward;
  r.gridWidth = course.width;
  r.gridDepth = course.depth;
  r.min = built.min;
  r.max = built.max;
  r.start = built.start;
  r.cup = built.cup;
  for (const BuiltPiece& p : built.pieces) {
    ++r.kinds[p.kind];
    // Triggers are recorded with an empty tag, so they count as a kind but not here, and the tag
    // counts can add up to less than the number of pieces.
    if (!p.tag.empty()) ++r.tags[p.tag];
    if (!p.isStatic) ++r.movingPieces;
  }
  return r;
}

namespace {
nlohmann::json V(const eng::Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
std::string F(const eng::Vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

nlohmann::json ToJson(const CourseReport& r) {
  // A brace list becomes an object when its elements are all pairs that start with a string, as in
  // "bounds"; "grid" holds two plain numbers and so becomes an array.
  return nlohmann::json{{"resource", r.resourcePath},
                        {"title", r.title},
                        {"par", r.par},
                        {"allowedShots", r.allowedShots},
                        {"completionReward", r.completionReward},
                        {"grid", {r.gridWidth, r.gridDepth}},
                        {"bounds", {{"min", V(r.min)}, {"max", V(r.max)}}},
                        {"size", V(r.max - r.min)},
                        {"start", V(r.start)},
                        {"cup", V(r.cup)},
                        {"pieces", r.kinds},
                        {"tags", r.tags},
                        {"moving", r.movingPieces}};
}

std::string ToText(const CourseReport& r) {
  std::ostringstream o;
  const eng::Vec3 size = r.max - r.min;
  char head[256];
  std::snprintf(head, sizeof head, "%s  \"%s\"  par %d, %d shots, %d coins, %.1f x %.1f x %.1f\n",
                r.resourcePath.c_str(), r.title.c_str(), r.par, r.allowedShots, r.completionReward,
                size.x, size.y, size.z);
  o << head;
  o << "  bounds " << F(r.min) << " .. " << F(r.max) << ", start " << F(r.start) << ", cup "
    << F(r.cup) << "\n  pieces:";
  for (auto& [k, n] : r.kinds) o << ' ' << k << " " << n;
  o << "\n  tags:";
  for (auto& [t, n] : r.tags) o << ' ' << t << " " << n;
  o << "\n  moving: " << r.movingPieces << "\n";
  return o.str();
}

}  // namespace golf
