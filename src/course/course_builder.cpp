// Turns a parsed course into a level template (course_builder.h): the builder's
// helpers, and the assembly of the pieces into the template's tree.
#include "course/course_builder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "course/course_assembly.h"
#include "course/course_meshes.h"
#include "course/course_style.h"
#include "platform/physics/rigidbody.h"

namespace golf::course_assembly {

// Covers the cells of columns c0 to c1 - 1 and rows r0 to r1 - 1 with rectangles of equal key,
// leaving out cells with a negative key. The rectangles don't overlap, and their end column and
// row are inclusive. Row 0 of 5 5 5 above row 1 of 5 5 -1 gives columns 0-2 of row 0, then columns
// 0-1 of row 1.
std::vector<Rect> MergeRects(int c0, int r0, int c1, int r1,
                             const std::function<long(int, int)>& key) {
  const int w = c1 - c0, h = r1 - r0;
  // Holds char and not bool because U returns a reference to an element, which vector<bool> cannot
  // give.
  std::vector<char> used(size_t(w) * size_t(h), 0);
  auto U = [&](int c, int r) -> char& { return used[size_t(r - r0) * size_t(w) + size_t(c - c0)]; };
  std::vector<Rect> out;
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c) {
      if (U(c, r)) continue;
      const long k = key(c, r);
      if (k < 0) continue;
      int ce = c;
      while (ce + 1 < c1 && !U(ce + 1, r) && key(ce + 1, r) == k) ++ce;
      int re = r;
      // Grows downwards one whole row at a time; a single taken or different cell under the strip
      // ends the growth, so the shape stays a rectangle.
      for (;;) {
        if (re + 1 >= r1) break;
        bool ok = true;
        for (int x = c; x <= ce && ok; ++x) ok = !U(x, re + 1) && key(x, re + 1) == k;
        if (!ok) break;
        ++re;
      }
      for (int y = r; y <= re; ++y)
        for (int x = c; x <= ce; ++x) U(x, y) = 1;
      out.push_back({c, r, ce, re, k});
    }
  }
  return out;
}

Builder::Builder(const CourseDesc& d, const std::string& resourcePath)
    : d_(d), path_(resourcePath), S_(d.cell), st_(d.step) {
  meshPrefix_ = "course/" + resourcePath + "/";
  // The limit is 0.36 / 0.38, about 0.95. Throwing here stops the build before any mesh is
  // registered, and BuildCupTile relies on the room this leaves between the cup and the cell edge.
  if (M::kCupRadius > 0.38f * S_)
    throw CourseError(d.file + ": 'cell' " + std::to_string(S_) +
                      " is too small for the cup; use at least 1");
}

// Runs the steps that fill course_, scenery_, rootChildren_ and out_, then moves them into one
// tree. A builder is emptied by this and can build only once. BuildCup must come before the root
// is put together, because it sets out_.start.
BuiltCourse Builder::Build() {
  BuildFloors();
  BuildSlopes();
  BuildBlocksAndBumpers();
  BuildBridges();
  BuildBorders();
  BuildCup();
  for (size_t i = 0; i < d_.pieces.size(); ++i) BuildPiece(i);
  BuildZones();
  BuildIsland();

  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  const std::string rootName = path_.substr(path_.find_last_of('/') + 1);
  json root{{"name", rootName}, {"static", true}, {"children", json::array()}};
  if (d_.kind == CourseKind::MiniGame)
    rootComponents_.push_back(json{{"type", "MiniGame"}, {"_reward", d_.completionReward}});
  if (!rootComponents_.empty()) root["components"] = std::move(rootComponents_);
  root["children"].push_back(json{{"name", "Player Position"}, {"position", V(out_.start)}});
  root["children"].push_back(json{{"name", "Course"},
                                  {"static", true},
                                  {"scale", V(Vec3(M::kContainerScale))},
                                  {"children", std::move(course_)}});
  root["children"].push_back(
      json{{"name", "Scenery"}, {"static", true}, {"children", std::move(scenery_)}});
  for (json& child : rootChildren_) root["children"].push_back(std::move(child));
  if (d_.match.present) BuildMatchWeb(root["children"]);
  out_.tmpl = std::move(root);
  // The first tagged piece sets both bounds. Starting from the zero defaults would stretch the box
  // to the origin for a course that lies wholly to one side of it.
  bool first = true;
  for (const BuiltPiece& p : out_.pieces) {
    if (p.tag.empty()) continue;
    out_.min = first ? p.min : glm::min(out_.min, p.min);
    out_.max = first ? p.max : glm::max(out_.max, p.max);
    first = false;
  }
  return std::move(out_);
}

Vec3 Builder::CellCentre(int c, int r) const { return d_.World({float(c), float(r)}); }

float Builder::Y(float level) const { return level * st_; }

// Surface height of a cell at a point inside it or on its edge: u 0 west ..
// 1 east, v 0 north .. 1 south. On the edge it is this cell's height, not the
// neighbour's, so a raised lane's border stands on the lane.
float Builder::Surface(int c, int r, float u, float v) const {
  return Y(d_.at(c, r).SurfaceLevel(u, v));
}

// A level given by the piece wins; otherwise the grid's height at that exact point counts,
// including part of the way up a slope.
float Builder::FloorY(GridPoint p, bool hasLevel, float level) const {
  return hasLevel ? Y(level) : Y(d_.LevelAt(p));
}

std::string Builder::Mesh(const std::string& name, std::shared_ptr<eng::MeshData> mesh) {
  const std::string full = meshPrefix_ + name;
  eng::MeshLibrary::Add(full, std::move(mesh));
  return full;
}

// Boxes are shared between courses: one mesh per size.
std::string Builder::BoxMesh(const Vec3& size) {
  char buf[96];
  // Sizes that agree to three decimals share the mesh that was built first.
  std::snprintf(buf, sizeof buf, "course/box %.3f %.3f %.3f", size.x, size.y, size.z);
  if (!eng::MeshLibrary::Get(buf)) eng::MeshLibrary::Add(buf, meshes::Box(size));
  return buf;
}

// Counts separately for each base: "Border 1", "Border 2", then "Border Post 1". The numbers
// follow creation order, so moving a build step can rename objects.
std::string Builder::Unique(const std::string& base) {
  return base + " " + std::to_string(++counter_[base]);
}

json Builder::Renderer(std::initializer_list<const char*> slots, bool shadows) {
  json mats = json::array();
  for (const char* s : slots) mats.push_back(style::Material(s));
  return json{{"type", "MeshRenderer"}, {"materials", mats}, {"castShadows", shadows}};
}

json Builder::Filter(const std::string& mesh) {
  return json{{"type", "MeshFilter"}, {"mesh", mesh}};
}

json Builder::BoxCollider(const Vec3& centre, const Vec3& size, json material) {
  return json{{"type", "BoxCollider"},
              {"center", V(centre)},
              {"size", V(size)},
              {"material", std::move(material)}};
}

json Builder::MeshCollider(const std::string& mesh, bool convex, json material) {
  return json{{"type", "MeshCollider"},
              {"mesh", mesh},
              {"convex", convex},
              {"material", std::move(material)}};
}

// A piece under "Course": positions are world units, stored divided by the
// container's scale, and the piece scales itself back to world size.
json& Builder::AddTagged(const std::string& name, const std::string& kind, const std::string& tag,
                         bool isStatic, const Vec3& pos, const Vec3& euler, const Vec3& boundsMin,
                         const Vec3& boundsMax) {
  // A piece at x 5 is stored at 0.5 with scale 0.1, and the container's scale of 10 brings back
  // both. The recorded bounds stay in world units.
  json node{{"name", name},
            {"tag", tag},
            {"layer", kCourseLayer},
            {"static", isStatic},
            {"position", V(pos / M::kContainerScale)},
            {"scale", V(Vec3(1.f / M::kContainerScale))},
            {"components", json::array()}};
  if (euler != Vec3(0)) node["rotation"] = V(euler);
  course_.push_back(std::move(node));
  out_.pieces.push_back({name, kind, tag, isStatic, boundsMin, boundsMax});
  // Valid only until the next piece is added, since the array may move its elements.
  return course_.back();
}

void Builder::BoxBounds(const Vec3& centre, const Vec3& size, const Vec3& euler, Vec3& mn,
                        Vec3& mx) {
  const Quat q = Rotation(euler);
  mn = Vec3(1e9f);
  mx = Vec3(-1e9f);
  // The three bits of i choose the sign on each axis: i = 5 is +x, -y, +z. Taking all eight
  // corners keeps the bounds right for a rotated box.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                      (i & 4 ? 0.5f : -0.5f) * size.z);
    const Vec3 p = centre + q * corner;
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
}

// A box-shaped piece: one box collider, drawn with the given slots (top, sides)
// unless slots is empty.
json& Builder::AddBox(const std::string& name, const std::string& kind, const std::string& tag,
                      const Vec3& centre, const Vec3& size, const Vec3& euler, json phys,
                      std::initializer_list<const char*> slots, bool isStatic) {
  Vec3 mn, mx;
  BoxBounds(centre, size, euler, mn, mx);
  json& node = AddTagged(name, kind, tag, isStatic, centre, euler, mn, mx);
  // The node itself stands at the box's centre, so the collider needs no offset.
  node["components"].push_back(BoxCollider(Vec3(0), size, std::move(phys)));
  if (slots.size()) {
    node["components"].push_back(Filter(BoxMesh(size)));
    node["components"].push_back(Renderer(slots));
  }
  return node;
}

void Builder::AddScenery(const std::string& name, const std::string& kind, const Vec3& pos,
                         float yaw, float scale, const std::string& mesh, json renderer) {
  json node{{"name", name},
            {"static", true},
            {"position", V(pos)},
            {"components", json::array({Filter(mesh), std::move(renderer)})}};
  if (yaw != 0) node["rotation"] = V(Vec3(0, yaw, 0));
  if (scale != 1) node["scale"] = V(Vec3(scale));
  scenery_.push_back(std::move(node));
  // The bounds are just the position. Build leaves out pieces with an empty tag, so scenery never
  // widens the course's bounds.
  out_.pieces.push_back({name, kind, "", true, pos, pos});
}

}  // namespace golf::course_assembly

namespace golf {

BuiltCourse BuildCourse(const CourseDesc& course, const std::string& resourcePath) {
  return course_assembly::Builder(course, resourcePath).Build();
}

nlohmann::json ImportCourseFile(const std::string& file, const std::string& resourcePath) {
  return BuildCourse(LoadCourseFile(file), resourcePath).tmpl;
}

}  // namespace golf
