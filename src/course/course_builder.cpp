#include "course/course_builder.h"

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "course/course_meshes.h"
#include "course/mode_props.h"
#include "course/course_style.h"
#include "platform/core/mesh_data.h"
#include "platform/physics/rigidbody.h"

namespace golf {

using eng::MeshData;
using eng::Quat;
using eng::Vec3;
using nlohmann::json;
using M = CourseMetrics;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = 180.f / kPi;

json V(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

Quat Rotation(const Vec3& eulerDeg) { return eng::quat::Euler(eulerDeg); }

struct Rect {
  int c0, r0, c1, r1;
  long key;
};

// Greedy merge of equal-keyed cells into rectangles (key -1: not part of any).
std::vector<Rect> MergeRects(int c0, int r0, int c1, int r1, const std::function<long(int, int)>& key) {
  const int w = c1 - c0, h = r1 - r0;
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

class Builder {
 public:
  Builder(const CourseDesc& d, const std::string& resourcePath)
      : d_(d), path_(resourcePath), S_(d.cell), st_(d.step) {
    meshPrefix_ = "course/" + resourcePath + "/";
    if (M::kCupRadius > 0.38f * S_)
      throw CourseError(d.file + ": 'cell' " + std::to_string(S_) +
                        " is too small for the cup; use at least 1");
  }

  BuiltCourse Build() {
    BuildFloors();
    BuildSlopes();
    BuildBlocksAndBumpers();
    BuildBridges();
    BuildBorders();
    BuildCup();
    for (size_t i = 0; i < d_.pieces.size(); ++i) BuildPiece(i);
    BuildIsland();

    const std::string rootName = path_.substr(path_.find_last_of('/') + 1);
    json root{{"name", rootName}, {"static", true}, {"children", json::array()}};
    root["children"].push_back(json{{"name", "Player Position"}, {"position", V(out_.start)}});
    root["children"].push_back(json{{"name", "Course"},
                                    {"static", true},
                                    {"scale", V(Vec3(M::kContainerScale))},
                                    {"children", std::move(course_)}});
    root["children"].push_back(json{{"name", "Scenery"}, {"static", true}, {"children", std::move(scenery_)}});
    out_.tmpl = std::move(root);
    bool first = true;
    for (const BuiltPiece& p : out_.pieces) {
      if (p.tag.empty()) continue;
      out_.min = first ? p.min : glm::min(out_.min, p.min);
      out_.max = first ? p.max : glm::max(out_.max, p.max);
      first = false;
    }
    return std::move(out_);
  }

 private:
  // ---- helpers ---------------------------------------------------------------

  Vec3 CellCentre(int c, int r) const { return d_.World({float(c), float(r)}); }
  float Y(float level) const { return level * st_; }

  // Surface height of a cell at a point inside it or on its edge: u 0 west ..
  // 1 east, v 0 north .. 1 south. On the edge it is this cell's height, not the
  // neighbour's, so a raised lane's border stands on the lane.
  float Surface(int c, int r, float u, float v) const {
    const Cell& cl = d_.at(c, r);
    if (cl.kind != CellKind::Slope) return Y(float(cl.level));
    float t = 0;  // 0 at the low edge, 1 at the high edge
    switch (cl.dir) {
      case Dir::North:
        t = 1 - v;
        break;
      case Dir::South:
        t = v;
        break;
      case Dir::East:
        t = u;
        break;
      case Dir::West:
        t = 1 - u;
        break;
    }
    return Y(float(cl.level) + t);
  }
  float FloorY(GridPoint p, bool hasLevel, float level) const {
    return hasLevel ? Y(level) : Y(d_.LevelAt(p));
  }

  std::string Mesh(const std::string& name, std::shared_ptr<eng::MeshData> mesh) {
    const std::string full = meshPrefix_ + name;
    eng::MeshLibrary::Add(full, std::move(mesh));
    return full;
  }
  // Boxes are shared between courses: one mesh per size.
  static std::string BoxMesh(const Vec3& size) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "course/box %.3f %.3f %.3f", size.x, size.y, size.z);
    if (!eng::MeshLibrary::Get(buf)) eng::MeshLibrary::Add(buf, meshes::Box(size));
    return buf;
  }
  std::string Unique(const std::string& base) { return base + " " + std::to_string(++counter_[base]); }

  static json Renderer(std::initializer_list<const char*> slots, bool shadows = true) {
    json mats = json::array();
    for (const char* s : slots) mats.push_back(style::Material(s));
    return json{{"type", "MeshRenderer"}, {"materials", mats}, {"castShadows", shadows}};
  }
  static json Filter(const std::string& mesh) { return json{{"type", "MeshFilter"}, {"mesh", mesh}}; }
  static json BoxCollider(const Vec3& centre, const Vec3& size, json material) {
    return json{{"type", "BoxCollider"}, {"center", V(centre)}, {"size", V(size)}, {"material", std::move(material)}};
  }
  static json MeshCollider(const std::string& mesh, bool convex, json material) {
    return json{{"type", "MeshCollider"}, {"mesh", mesh}, {"convex", convex}, {"material", std::move(material)}};
  }

  // A piece under "Course": positions are world units, stored divided by the
  // container's scale, and the piece scales itself back to world size.
  json& AddTagged(const std::string& name, const std::string& kind, const std::string& tag,
                  bool isStatic, const Vec3& pos, const Vec3& euler, const Vec3& boundsMin,
                  const Vec3& boundsMax) {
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
    return course_.back();
  }

  static void BoxBounds(const Vec3& centre, const Vec3& size, const Vec3& euler, Vec3& mn, Vec3& mx) {
    const Quat q = Rotation(euler);
    mn = Vec3(1e9f);
    mx = Vec3(-1e9f);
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
  json& AddBox(const std::string& name, const std::string& kind, const std::string& tag,
               const Vec3& centre, const Vec3& size, const Vec3& euler, json phys,
               std::initializer_list<const char*> slots, bool isStatic = true) {
    Vec3 mn, mx;
    BoxBounds(centre, size, euler, mn, mx);
    json& node = AddTagged(name, kind, tag, isStatic, centre, euler, mn, mx);
    node["components"].push_back(BoxCollider(Vec3(0), size, std::move(phys)));
    if (slots.size()) {
      node["components"].push_back(Filter(BoxMesh(size)));
      node["components"].push_back(Renderer(slots));
    }
    return node;
  }

  void AddScenery(const std::string& name, const std::string& kind, const Vec3& pos, float yaw,
                  float scale, const std::string& mesh, json renderer) {
    json node{{"name", name}, {"static", true}, {"position", V(pos)},
              {"components", json::array({Filter(mesh), std::move(renderer)})}};
    if (yaw != 0) node["rotation"] = V(Vec3(0, yaw, 0));
    if (scale != 1) node["scale"] = V(Vec3(scale));
    scenery_.push_back(std::move(node));
    out_.pieces.push_back({name, kind, "", true, pos, pos});
  }

  // ---- fairway ----------------------------------------------------------------

  static bool FlatFloor(const Cell& c) {
    return c.kind == CellKind::Fairway || c.kind == CellKind::Start || c.kind == CellKind::Block ||
           c.kind == CellKind::Bumper;
  }

  void RectExtent(const Rect& r, Vec3& mn, Vec3& mx) const {
    const Vec3 a = d_.World({float(r.c0) - 0.5f, float(r.r1) + 0.5f});
    const Vec3 b = d_.World({float(r.c1) + 0.5f, float(r.r0) - 0.5f});
    mn = glm::min(a, b);
    mx = glm::max(a, b);
  }

  void BuildFloors() {
    auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
      const Cell& cl = d_.at(c, r);
      return FlatFloor(cl) ? cl.level : -1;
    });
    for (const Rect& r : rects) {
      Vec3 mn, mx;
      RectExtent(r, mn, mx);
      const float top = Y(float(r.key));
      const Vec3 size(mx.x - mn.x, top - M::kBaseY, mx.z - mn.z);
      const Vec3 centre((mn.x + mx.x) * 0.5f, (top + M::kBaseY) * 0.5f, (mn.z + mx.z) * 0.5f);
      json& node = AddBox(Unique("Fairway"), "fairway", "Ground", centre, size, Vec3(0), style::Turf(), {});
      node["components"].push_back(Filter(Mesh(node["name"].get<std::string>(), StripedTop(r, size))));
      node["components"].push_back(Renderer({"grass", "cliff"}));
    }
  }

  // A fairway block whose top is mown in stripes across the course, one per grid
  // row, lighter and darker in turn (vertex colours under the grass material).
  std::shared_ptr<eng::MeshData> StripedTop(const Rect& r, const Vec3& size) const {
    auto mesh = meshes::Box(size);
    const uint32_t topEnd = mesh->subMeshes.empty() ? 0 : mesh->subMeshes[0].indexCount;
    eng::MeshData out;
    meshes::MeshBuilder top;
    top.BeginSlot();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    const int rows = r.r1 - r.r0 + 1;
    std::vector<eng::Color> colors;
    for (int i = 0; i < rows; ++i) {
      // Row r0 is the far (+Z) end of the block.
      const float z1 = hz - float(i) * S_, z0 = z1 - S_;
      top.Quad(Vec3(-hx, hy, z0), Vec3(-hx, hy, z1), Vec3(hx, hy, z1), Vec3(hx, hy, z0));
      const float shade = (r.r0 + i) % 2 == 0 ? 1.f : 0.9f;
      for (int k = 0; k < 6; ++k) colors.push_back(eng::Color(shade, shade, shade, 1));
    }
    auto stripes = top.Finish();
    stripes->colors = colors;
    out.Append(*stripes);
    out.subMeshes.push_back({0, uint32_t(out.indices.size())});
    // The sides and bottom of the plain box, uncoloured.
    eng::MeshData sides;
    sides.positions = mesh->positions;
    sides.normals = mesh->normals;
    sides.uvs = mesh->uvs;
    sides.indices.assign(mesh->indices.begin() + topEnd, mesh->indices.end());
    const uint32_t first = uint32_t(out.indices.size());
    out.Append(sides);
    out.subMeshes.push_back({first, uint32_t(out.indices.size()) - first});
    return std::make_shared<eng::MeshData>(std::move(out));
  }

  void BuildSlopes() {
    auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
      const Cell& cl = d_.at(c, r);
      if (cl.kind != CellKind::Slope) return -1;
      // Cells on one plane share the key: the level grows by one per cell uphill.
      long plane = 0;
      switch (cl.dir) {
        case Dir::North: plane = cl.level + r; break;
        case Dir::South: plane = cl.level - r; break;
        case Dir::East: plane = cl.level - c; break;
        case Dir::West: plane = cl.level + c; break;
      }
      return long(cl.dir) * 100000 + plane + 50000;
    });
    for (const Rect& r : rects) {
      const Dir dir = d_.at(r.c0, r.r0).dir;
      Vec3 mn, mx;
      RectExtent(r, mn, mx);
      float run = 0, across = 0, yaw = 0, low = 0, high = 0;
      switch (dir) {
        case Dir::North:
          run = mx.z - mn.z; across = mx.x - mn.x; yaw = 0;
          low = Y(float(d_.at(r.c0, r.r1).level)); high = Y(float(d_.at(r.c0, r.r0).level + 1));
          break;
        case Dir::South:
          run = mx.z - mn.z; across = mx.x - mn.x; yaw = 180;
          low = Y(float(d_.at(r.c0, r.r0).level)); high = Y(float(d_.at(r.c0, r.r1).level + 1));
          break;
        case Dir::East:
          run = mx.x - mn.x; across = mx.z - mn.z; yaw = 90;
          low = Y(float(d_.at(r.c0, r.r0).level)); high = Y(float(d_.at(r.c1, r.r0).level + 1));
          break;
        case Dir::West:
          run = mx.x - mn.x; across = mx.z - mn.z; yaw = 270;
          low = Y(float(d_.at(r.c1, r.r0).level)); high = Y(float(d_.at(r.c0, r.r0).level + 1));
          break;
      }
      const float rise = high - low;
      const float pitch = std::atan2(rise, run) * kDeg;
      const float thick = 0.25f;
      const Vec3 euler(-pitch, yaw, 0);
      const Vec3 normal = Rotation(euler) * Vec3(0, 1, 0);
      const Vec3 mid((mn.x + mx.x) * 0.5f, (low + high) * 0.5f, (mn.z + mx.z) * 0.5f);
      const Vec3 size(across, thick, std::sqrt(run * run + rise * rise));
      // The ramp's running surface: a tilted box, so the ball does not hop on it.
      AddBox(Unique("Slope"), "slope", "Ground", mid - normal * (thick * 0.5f), size, euler,
             style::Turf(), {});
      // The block under it, drawn as a wedge up to the slope's surface.
      const Vec3 colCentre(mid.x, (low + M::kBaseY) * 0.5f, mid.z);
      const Vec3 colSize(mx.x - mn.x, std::max(low - M::kBaseY, 0.05f), mx.z - mn.z);
      json& col = AddBox(Unique("Slope Base"), "slope", "Ground", colCentre, colSize, Vec3(0),
                         style::Turf(), {});
      auto heightAt = [&](float x, float z) {
        float t = 0;
        switch (dir) {
          case Dir::North: t = (z - mn.z) / run; break;
          case Dir::South: t = (mx.z - z) / run; break;
          case Dir::East: t = (x - mn.x) / run; break;
          case Dir::West: t = (mx.x - x) / run; break;
        }
        return low + rise * t;
      };
      col["components"].push_back(Filter(Mesh(col["name"].get<std::string>(),
                                              Wedge(mn, mx, heightAt, colCentre))));
      col["components"].push_back(Renderer({"grass", "cliff"}));
    }
  }

  // A block from the fairway base up to a (possibly tilted) top, in the local
  // space of an object at `origin`. Slots: top, sides.
  static std::shared_ptr<eng::MeshData> Wedge(const Vec3& mn, const Vec3& mx,
                                              const std::function<float(float, float)>& top,
                                              const Vec3& origin) {
    meshes::MeshBuilder b;
    auto P = [&](float x, float z, bool up) {
      return Vec3(x, up ? top(x, z) : M::kBaseY, z) - origin;
    };
    const Vec3 t00 = P(mn.x, mn.z, true), t10 = P(mx.x, mn.z, true), t11 = P(mx.x, mx.z, true),
               t01 = P(mn.x, mx.z, true);
    const Vec3 b00 = P(mn.x, mn.z, false), b10 = P(mx.x, mn.z, false), b11 = P(mx.x, mx.z, false),
               b01 = P(mn.x, mx.z, false);
    b.BeginSlot();
    b.Quad(t00, t01, t11, t10);
    b.BeginSlot();
    b.Quad(b00, b10, b11, b01);  // bottom
    b.Quad(b00, t00, t10, b10);  // -Z
    b.Quad(b11, t11, t01, b01);  // +Z
    b.Quad(b10, t10, t11, b11);  // +X
    b.Quad(b01, t01, t00, b00);  // -X
    return b.Finish();
  }

  void BuildBlocksAndBumpers() {
    auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
      const Cell& cl = d_.at(c, r);
      return cl.kind == CellKind::Block ? cl.level : -1;
    });
    for (const Rect& r : rects) {
      Vec3 mn, mx;
      RectExtent(r, mn, mx);
      const float top = Y(float(r.key));
      const float h = 0.5f;
      AddBox(Unique("Block"), "block", "Obstacle",
             Vec3((mn.x + mx.x) * 0.5f, top + h * 0.5f, (mn.z + mx.z) * 0.5f),
             Vec3(mx.x - mn.x, h, mx.z - mn.z), Vec3(0), style::Stone(), {"stone", "stone"});
    }
    for (int r = 0; r < d_.depth; ++r)
      for (int c = 0; c < d_.width; ++c)
        if (d_.at(c, r).kind == CellKind::Bumper) {
          const Vec3 p = CellCentre(c, r);
          AddBumper(Vec3(p.x, Y(float(d_.at(c, r).level)), p.z), 0.2f);
        }
  }

  void AddBumper(const Vec3& base, float radius) {
    const float h = 0.45f;
    const std::string name = Unique("Bumper");
    char key[64];
    std::snprintf(key, sizeof key, "course/bumper %.3f", radius);
    if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Cylinder(radius, h, 14));
    json& node = AddTagged(name, "bumper", "Obstacle", true, base, Vec3(0),
                           base - Vec3(radius, 0, radius), base + Vec3(radius, h, radius));
    node["components"].push_back(MeshCollider(key, true, style::Bumper()));
    node["components"].push_back(Filter(key));
    node["components"].push_back(Renderer({"bumper", "accent"}));
  }

  void BuildBridges() {
    for (CellKind kind : {CellKind::BridgeX, CellKind::BridgeZ}) {
      const bool alongX = kind == CellKind::BridgeX;
      auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
        const Cell& cl = d_.at(c, r);
        return cl.kind == kind ? cl.level : -1;
      });
      for (Rect r : rects) {
        // One plank per line of cells along the bridge.
        const int lines = alongX ? r.r1 - r.r0 + 1 : r.c1 - r.c0 + 1;
        for (int i = 0; i < lines; ++i) {
          Rect one = r;
          if (alongX) one.r0 = one.r1 = r.r0 + i;
          else one.c0 = one.c1 = r.c0 + i;
          Vec3 mn, mx;
          RectExtent(one, mn, mx);
          const Vec3 from = alongX ? Vec3(mn.x, 0, (mn.z + mx.z) * 0.5f) : Vec3((mn.x + mx.x) * 0.5f, 0, mn.z);
          const Vec3 to = alongX ? Vec3(mx.x, 0, (mn.z + mx.z) * 0.5f) : Vec3((mn.x + mx.x) * 0.5f, 0, mx.z);
          const float y = Y(float(r.key));
          AddPlank(Vec3(from.x, y, from.z), Vec3(to.x, y, to.z), 0.6f * S_, true, true);
        }
      }
    }
  }

  // A deck whose top runs from a to b (world points on the running surface).
  void AddPlank(const Vec3& a, const Vec3& b, float width, bool rails, bool wood) {
    const Vec3 d = b - a;
    const float run = std::sqrt(d.x * d.x + d.z * d.z);
    const float yaw = std::atan2(d.x, d.z) * kDeg;
    const float pitch = std::atan2(d.y, run) * kDeg;
    const Vec3 euler(-pitch, yaw, 0);
    const Quat q = Rotation(euler);
    const Vec3 up = q * Vec3(0, 1, 0), side = q * Vec3(1, 0, 0);
    const float len = glm::length(d), thick = wood ? 0.12f : 0.2f;
    const Vec3 mid = (a + b) * 0.5f;
    if (wood) {
      AddBox(Unique("Bridge"), "bridge", "Ground", mid - up * (thick * 0.5f), Vec3(width, thick, len),
             euler, style::Turf(), {"wood", "wood"});
    } else {
      AddBox(Unique("Ramp"), "ramp", "Ground", mid - up * (thick * 0.5f), Vec3(width, thick, len),
             euler, style::Turf(), {"grass", "cliff"});
    }
    if (!rails) return;
    const float rh = wood ? 0.22f : M::kRailHeight, rt = wood ? 0.06f : 0.12f;
    for (float s : {-1.f, 1.f}) {
      const Vec3 c = mid + side * (s * (width * 0.5f + rt * 0.5f)) + up * (rh * 0.5f - thick * 0.5f);
      AddBox(Unique("Rail"), "rail", "Wall", c, Vec3(rt, rh + thick, len), euler, style::Rail(),
             {wood ? "wood" : "border", wood ? "wood" : "border"});
    }
  }

  // ---- borders ----------------------------------------------------------------

  struct Segment {
    Vec3 a, b;  // on the surface, a before b along the line
    Vec3 out;   // outward, horizontal
  };

  void BuildBorders() {
    // Segments keyed by the side they face and the grid line they sit on.
    std::map<std::pair<int, int>, std::vector<Segment>> lines;
    const float h = S_ * 0.5f;
    for (int r = 0; r < d_.depth; ++r) {
      for (int c = 0; c < d_.width; ++c) {
        const Cell& cl = d_.at(c, r);
        if (!cl.floor()) continue;
        const Vec3 ctr = CellCentre(c, r);
        struct Side { Dir dir; int dc, dr; };
        for (Side s : {Side{Dir::North, 0, -1}, Side{Dir::South, 0, 1}, Side{Dir::East, 1, 0}, Side{Dir::West, -1, 0}}) {
          const bool alongRun = s.dir == Dir::North || s.dir == Dir::South;
          if (cl.kind == CellKind::BridgeX && alongRun) continue;   // rails handle a bridge's sides
          if (cl.kind == CellKind::BridgeZ && !alongRun) continue;
          if (d_.get(c + s.dc, r + s.dr).kind != CellKind::Void) continue;
          Segment seg;
          switch (s.dir) {
            case Dir::North:
              seg.a = Vec3(ctr.x - h, Surface(c, r, 0, 0), ctr.z + h);
              seg.b = Vec3(ctr.x + h, Surface(c, r, 1, 0), ctr.z + h);
              seg.out = Vec3(0, 0, 1);
              break;
            case Dir::South:
              seg.a = Vec3(ctr.x - h, Surface(c, r, 0, 1), ctr.z - h);
              seg.b = Vec3(ctr.x + h, Surface(c, r, 1, 1), ctr.z - h);
              seg.out = Vec3(0, 0, -1);
              break;
            case Dir::East:
              seg.a = Vec3(ctr.x + h, Surface(c, r, 1, 1), ctr.z - h);
              seg.b = Vec3(ctr.x + h, Surface(c, r, 1, 0), ctr.z + h);
              seg.out = Vec3(1, 0, 0);
              break;
            case Dir::West:
              seg.a = Vec3(ctr.x - h, Surface(c, r, 0, 1), ctr.z - h);
              seg.b = Vec3(ctr.x - h, Surface(c, r, 0, 0), ctr.z + h);
              seg.out = Vec3(-1, 0, 0);
              break;
          }
          const int line = alongRun ? (s.dir == Dir::North ? r : r + 1) : (s.dir == Dir::East ? c + 1 : c);
          lines[{int(s.dir), line}].push_back(seg);
        }
      }
    }
    for (auto& [key, segs] : lines) {
      const bool alongX = key.first == int(Dir::North) || key.first == int(Dir::South);
      std::sort(segs.begin(), segs.end(), [&](const Segment& x, const Segment& y) {
        return alongX ? x.a.x < y.a.x : x.a.z < y.a.z;
      });
      std::vector<Segment> runs;
      for (const Segment& s : segs) {
        if (!runs.empty()) {
          Segment& last = runs.back();
          const float slopeLast = (last.b.y - last.a.y) / glm::length(Vec3(last.b.x - last.a.x, 0, last.b.z - last.a.z));
          const float slopeThis = (s.b.y - s.a.y) / glm::length(Vec3(s.b.x - s.a.x, 0, s.b.z - s.a.z));
          if (glm::length(last.b - s.a) < 1e-4f && std::fabs(slopeLast - slopeThis) < 1e-4f) {
            last.b = s.b;
            continue;
          }
        }
        runs.push_back(s);
      }
      for (const Segment& s : runs) AddBorder(s);
    }
    // Posts filling the outside corners where two borders meet.
    const float t = M::kRailThickness;
    for (int j = 0; j <= d_.depth; ++j) {
      for (int i = 0; i <= d_.width; ++i) {
        // Quadrants around the grid vertex between columns i-1, i and rows j-1, j.
        struct Q { int c, r; float u, v; float sx, sz; };
        const Q quads[4] = {{i - 1, j - 1, 1, 1, 1, -1}, {i, j - 1, 0, 1, -1, -1},
                            {i - 1, j, 1, 0, 1, 1}, {i, j, 0, 0, -1, 1}};
        for (const Q& q : quads) {
          const Cell cl = d_.get(q.c, q.r);
          if (!cl.floor() || cl.kind == CellKind::BridgeX || cl.kind == CellKind::BridgeZ) continue;
          // The two neighbours inside the 2x2 and the diagonal must all be open.
          const int oc = q.c == i - 1 ? i : i - 1, orow = q.r == j - 1 ? j : j - 1;
          if (d_.get(oc, q.r).kind != CellKind::Void || d_.get(q.c, orow).kind != CellKind::Void ||
              d_.get(oc, orow).kind != CellKind::Void)
            continue;
          const float top = Surface(q.c, q.r, q.u, q.v) + M::kRailHeight;
          const Vec3 corner = d_.World({float(i) - 0.5f, float(j) - 0.5f});
          const Vec3 c(corner.x + q.sx * t * 0.5f, (top + M::kBaseY) * 0.5f, corner.z + q.sz * t * 0.5f);
          AddBox(Unique("Border Post"), "border", "Wall", c, Vec3(t, top - M::kBaseY, t), Vec3(0),
                 style::Rail(), {"border", "border"});
        }
      }
    }
  }

  void AddBorder(const Segment& s) {
    const float t = M::kRailThickness;
    const Vec3 flat(s.b.x - s.a.x, 0, s.b.z - s.a.z);
    const float run = glm::length(flat);
    const float rise = s.b.y - s.a.y;
    if (std::fabs(rise) < 1e-4f) {
      const float top = s.a.y + M::kRailHeight;
      const Vec3 mid = (s.a + s.b) * 0.5f + s.out * (t * 0.5f);
      const bool alongX = std::fabs(flat.x) > std::fabs(flat.z);
      const Vec3 size = alongX ? Vec3(run, top - M::kBaseY, t) : Vec3(t, top - M::kBaseY, run);
      AddBox(Unique("Border"), "border", "Wall", Vec3(mid.x, (top + M::kBaseY) * 0.5f, mid.z), size,
             Vec3(0), style::Rail(), {"border", "border"});
      return;
    }
    // Along a slope: a tilted rail that follows the surface.
    const float yaw = std::atan2(flat.x, flat.z) * kDeg;
    const float pitch = std::atan2(rise, run) * kDeg;
    const Vec3 euler(-pitch, yaw, 0);
    const Vec3 up = Rotation(euler) * Vec3(0, 1, 0);
    const float depthBelow = 0.5f, hgt = M::kRailHeight + depthBelow;
    const Vec3 c = (s.a + s.b) * 0.5f + s.out * (t * 0.5f) + up * (M::kRailHeight - hgt * 0.5f);
    AddBox(Unique("Border"), "border", "Wall", c, Vec3(t, hgt, std::sqrt(run * run + rise * rise)),
           euler, style::Rail(), {"border", "border"});
  }

  // ---- the cup ----------------------------------------------------------------

  void BuildCup() {
    int cc = 0, cr = 0;
    for (int r = 0; r < d_.depth; ++r)
      for (int c = 0; c < d_.width; ++c) {
        if (d_.at(c, r).kind == CellKind::Cup) cc = c, cr = r;
        if (d_.at(c, r).kind == CellKind::Start) {
          const Vec3 p = CellCentre(c, r);
          const float top = Y(float(d_.at(c, r).level));
          out_.start = Vec3(p.x, top + M::kBallRadius + 0.02f, p.z);
          AddScenery("Tee", "tee", Vec3(p.x, top + 0.005f, p.z), 0, 1, BoxMesh(Vec3(0.7f, 0.01f, 0.7f)),
                     Renderer({"tee", "tee"}, false));
        }
      }
    const Vec3 ctr = CellCentre(cc, cr);
    const float top = Y(float(d_.at(cc, cr).level));
    const float rc = M::kCupRadius, depth = M::kCupDepth, h = S_ * 0.5f;
    const float bottom = top - depth - 0.1f;
    const float hb = top - bottom;
    const float yc = (top + bottom) * 0.5f;
    // The tile around the cup: four boxes framing a square opening and four
    // across its corners, which leaves an octagonal opening the ball drops into.
    struct B { Vec3 c, s; float yaw; };
    std::vector<B> boxes = {
        {{0, yc, (rc + h) * 0.5f}, {2 * h, hb, h - rc}, 0},
        {{0, yc, -(rc + h) * 0.5f}, {2 * h, hb, h - rc}, 0},
        {{(rc + h) * 0.5f, yc, 0}, {h - rc, hb, 2 * rc}, 0},
        {{-(rc + h) * 0.5f, yc, 0}, {h - rc, hb, 2 * rc}, 0},
    };
    const float dd = rc * (std::sqrt(2.f) - 1.f) + 0.02f, wd = 2 * rc * std::tan(kPi / 8) + 0.02f;
    for (int k = 0; k < 4; ++k) {
      const float a = kPi / 4 + float(k) * kPi / 2;
      const float rad = rc + dd * 0.5f;
      boxes.push_back({{std::sin(a) * rad, yc, std::cos(a) * rad}, {wd, hb, dd}, a * kDeg});
    }
    for (const B& b : boxes)
      AddBox(Unique("Cup Rim"), "cup", "Ground", ctr + Vec3(b.c.x, 0, b.c.z) + Vec3(0, b.c.y, 0), b.s,
             Vec3(0, b.yaw, 0), style::Turf(), {});
    if (bottom > M::kBaseY)
      AddBox(Unique("Cup Base"), "cup", "Ground", Vec3(ctr.x, (bottom + M::kBaseY) * 0.5f, ctr.z),
             Vec3(2 * h, bottom - M::kBaseY, 2 * h), Vec3(0), style::Turf(), {});

    out_.cup = Vec3(ctr.x, top, ctr.z);
    json& hole = AddTagged("Hole", "cup", "Hole", true, out_.cup, Vec3(0),
                           out_.cup - Vec3(rc, depth + 0.1f, rc), out_.cup + Vec3(rc, 0, rc));
    hole["components"].push_back(BoxCollider(Vec3(0, -depth - 0.05f, 0),
                                             Vec3(2 * rc + 0.2f, 0.1f, 2 * rc + 0.2f), style::Cup()));
    auto cupMesh = CupWithSkirt(rc * 1.04f, depth, top - M::kBaseY);
    const float shade = cr % 2 == 0 ? 1.f : 0.9f;  // the mown stripe of its row
    cupMesh->colors.assign(cupMesh->positions.size(), eng::Color(shade, shade, shade, 1));
    hole["components"].push_back(Filter(Mesh("cup", std::move(cupMesh))));
    hole["components"].push_back(Renderer({"grass", "cup", "cliff"}));
    hole["children"] = json::array(
        {json{{"name", "Pot Area"}, {"tag", "Pot Area"}, {"static", true}},
         json{{"name", "Flag"},
              {"position", V(Vec3(0, -depth, 0))},
              {"components", json::array({Filter(FlagMesh(depth + 1.5f)), Renderer({"pole", "flag"}),
                                          json{{"type", "FlagMovement"}, {"flagSpeed", 0.02f}}})}},
         FlagSparkles(rc)});
  }

  // Sparkles rising round the cup that wind down once the ball drops in.
  static json FlagSparkles(float cupRadius) {
    json sparkle{{"type", "ParticleSystem"},
                 {"materials", json::array({json{{"shader", "Particles"}, {"textures", {{"_BaseMap", "builtin/soft"}}}}})},
                 {"main.duration", 1.5f},
                 {"main.loop", true},
                 {"main.startLifetime", json::array({0.8f, 1.4f})},
                 {"main.startSpeed", json::array({0.3f, 0.7f})},
                 {"main.startSize", json::array({0.06f, 0.12f})},
                 {"main.startColor", json::array({json::array({1, 0.95f, 0.6f, 0.9f}), json::array({1, 1, 1, 0.7f})})},
                 {"main.gravityModifier", -0.05f},
                 {"main.simulationSpace", "World"},
                 {"emission.rateOverTime", 6},
                 {"shape.shapeType", "Circle"},
                 {"shape.radius", cupRadius * 1.4f},
                 {"colorOverLifetime.enabled", true}};
    return json{{"name", "Flag Sparkles"},
                {"layer", kCourseLayer},
                {"static", true},
                {"children", json::array({json{{"name", "Sparkles"},
                                               {"rotation", V(Vec3(-90, 0, 0))},
                                               {"components", json::array({sparkle})}}})},
                {"components", json::array({json{{"type", "SphereCollider"},
                                                 {"radius", cupRadius * 1.5f},
                                                 {"isTrigger", true}},
                                            json{{"type", "flag_particle_destroy"}, {"tag_", "Player"}}})}};
  }

  std::shared_ptr<eng::MeshData> CupWithSkirt(float radius, float depth, float skirt) const {
    auto tile = meshes::CupTile(S_, radius, depth);
    // The tile's sides down to the fairway base, as a third slot.
    const float h = S_ * 0.5f;
    meshes::MeshBuilder b;
    b.BeginSlot();
    const Vec3 c[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = c[i], q = c[(i + 1) % 4], dn(0, -skirt, 0);
      b.Quad(p + dn, p, q, q + dn);
    }
    auto sides = b.Finish();
    const uint32_t first = uint32_t(tile->indices.size());
    tile->Append(*sides);
    tile->subMeshes.push_back({first, uint32_t(tile->indices.size()) - first});
    return tile;
  }

  static std::string FlagMesh(float height) {
    char key[64];
    std::snprintf(key, sizeof key, "course/flag %.3f", height);
    if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Flag(height));
    return key;
  }

  // ---- listed pieces ------------------------------------------------------------

  void BuildPiece(size_t i) {
    const std::string& where = d_.pieceNames[i];
    std::visit([&](const auto& p) { Build(p, where, unsigned(i)); }, d_.pieces[i]);
  }

  void Build(const RotatorPiece& p, const std::string&, unsigned) {
    const Vec3 g = d_.World(p.at);
    const float floor = FloorY(p.at, p.hasLevel, p.level);
    const float len = p.length * S_;
    const float barH = 0.22f, barT = 0.18f;
    Vec3 pivot, barCentre, barSize;
    if (p.axis == 'y') {
      // A bar sweeping over the fairway at the height of the ball.
      pivot = Vec3(g.x, floor + 0.06f + barH * 0.5f, g.z);
      barSize = Vec3(len, barH, barT);
      barCentre = p.arms == 1 ? Vec3(len * 0.5f, 0, 0) : Vec3(0);
      if (p.arms == 1) barSize.x = len;
    } else {
      // A windmill: blades turning in a vertical plane, tips brushing the fairway.
      const float reach = p.arms == 1 ? len : len * 0.5f;
      pivot = Vec3(g.x, floor + reach + 0.08f, g.z);
      barSize = p.axis == 'z' ? Vec3(barT, len, 0.1f) : Vec3(0.1f, len, barT);
      barCentre = p.arms == 1 ? Vec3(0, -len * 0.5f, 0) : Vec3(0);
      if (p.arms == 1) barSize.y = len;
    }
    const float reach = std::max({barSize.x, barSize.y, barSize.z}) * (p.arms == 1 ? 1.f : 0.5f);
    // Bounds of the swept disc: the reach in the plane it turns in, the bar's own
    // thickness along its axis.
    Vec3 sweptHalf(reach);
    if (p.axis == 'y') sweptHalf.y = barH * 0.5f;
    else if (p.axis == 'z') sweptHalf.z = 0.05f;
    else sweptHalf.x = 0.05f;
    const std::string name = Unique("Rotator");
    json& node = AddTagged(name, "rotator", "Obstacle", false, pivot, Vec3(0),
                           pivot - sweptHalf, pivot + sweptHalf);
    const std::string mesh = Mesh(name, RotatorMesh(barCentre, barSize, p.arms == 4, p.axis));
    node["components"].push_back(BoxCollider(barCentre, barSize, style::Paddle()));
    if (p.arms == 4) {
      // The second bar of a cross: the same box with its two in-plane sides swapped.
      Vec3 cross = barSize;
      if (p.axis == 'y') std::swap(cross.x, cross.z);
      else if (p.axis == 'z') std::swap(cross.x, cross.y);
      else std::swap(cross.y, cross.z);
      node["components"].push_back(BoxCollider(Vec3(0), cross, style::Paddle()));
    }
    node["components"].push_back(json{{"type", "Rigidbody"}, {"mass", 10.f}, {"isKinematic", true}, {"useGravity", false}});
    node["components"].push_back(json{{"type", "obj_rotation"},
                                      {"fanSpeed", p.speed},
                                      {"offset_original", p.offset},
                                      {"rotate_x", p.axis == 'x'},
                                      {"rotate_y", p.axis == 'y'},
                                      {"rotate_z", p.axis == 'z'},
                                      {"clockwise", p.clockwise}});
    node["components"].push_back(Filter(mesh));
    node["components"].push_back(Renderer({"accent", "rail"}));
    // A fixed hub the bar turns around.
    if (p.axis == 'y') {
      const Vec3 base(g.x, floor, g.z);
      const std::string hub = Unique("Rotator Hub");
      char key[64];
      std::snprintf(key, sizeof key, "course/hub %.3f", 0.5f);
      if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Cylinder(0.12f, 0.5f, 10));
      json& hn = AddTagged(hub, "rotator", "Obstacle", true, base, Vec3(0), base - Vec3(0.12f, 0, 0.12f),
                           base + Vec3(0.12f, 0.5f, 0.12f));
      hn["components"].push_back(MeshCollider(key, true, style::Stone()));
      hn["components"].push_back(Filter(key));
      hn["components"].push_back(Renderer({"rail", "accent"}));
    }
  }

  static std::shared_ptr<eng::MeshData> RotatorMesh(const Vec3& centre, const Vec3& size, bool cross, char axis) {
    auto bar = meshes::Box(size);
    meshes::MeshBuilder b;
    b.BeginSlot();
    b.data().Append(*bar, glm::translate(eng::Mat4(1), centre));
    if (cross) {
      const float deg = 90.f;
      const Vec3 ax = axis == 'x' ? Vec3(1, 0, 0) : axis == 'y' ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
      b.data().Append(*bar, glm::rotate(eng::Mat4(1), deg / kDeg, ax));
    }
    b.BeginSlot();
    meshes::Blob(b, Vec3(0), Vec3(0.13f), 11, 0.f);
    return b.Finish();
  }

  void Build(const FanPiece& p, const std::string&, unsigned) {
    const Vec3 g = d_.World(p.at);
    const float floor = FloorY(p.at, p.hasLevel, p.level);
    const float r = p.radius * S_;
    const float bladeH = 0.3f, bladeT = 0.1f;
    const Vec3 pivot(g.x, floor + 0.04f + bladeH * 0.5f, g.z);
    const std::string name = Unique("Fan");
    json& node = AddTagged(name, "fan", "Fan", false, pivot, Vec3(0), pivot - Vec3(r, bladeH * 0.5f, r),
                           pivot + Vec3(r, bladeH * 0.5f, r));
    meshes::MeshBuilder b;
    b.BeginSlot();
    // Blades in pairs through the hub: one bar along X, the second (four blades)
    // along Z.
    for (int k = 0; k < p.blades / 2; ++k) {
      const Vec3 size = k == 0 ? Vec3(2 * r, bladeH, bladeT) : Vec3(bladeT, bladeH, 2 * r);
      node["components"].push_back(BoxCollider(Vec3(0), size, style::Paddle()));
      b.data().Append(*meshes::Box(size));
    }
    b.BeginSlot();
    {
      auto hub = meshes::Cylinder(0.17f, bladeH + 0.08f, 12);
      b.data().Append(*hub, glm::translate(eng::Mat4(1), Vec3(0, -bladeH * 0.5f, 0)));
    }
    node["components"].push_back(json{{"type", "SphereCollider"}, {"center", V(Vec3(0))}, {"radius", 0.17f},
                                      {"material", style::Paddle()}});
    node["components"].push_back(json{{"type", "Rigidbody"}, {"mass", 20.f}, {"drag", 0.f},
                                      {"angularDrag", 0.5f}, {"useGravity", false}, {"isKinematic", false},
                                      // Spins about the vertical only; the ball cannot push it away.
                                      {"constraints", eng::FreezePosition | eng::FreezeRotationX | eng::FreezeRotationZ}});
    node["components"].push_back(json{{"type", "FanRotation"}, {"rotationSpeed", p.torque}, {"maxSpeed", p.maxSpeed}});
    node["components"].push_back(Filter(Mesh(name, b.Finish())));
    node["components"].push_back(Renderer({"wood", "accent"}));
  }

  void Build(const PipePiece& p, const std::string&, unsigned) {
    std::vector<Vec3> pts;
    for (const PathPoint& pp : p.path) {
      const Vec3 g = d_.World(pp.at);
      pts.push_back(Vec3(g.x, Y(pp.level) + p.radius, g.z));
    }
    // A smooth centre line through the points (Catmull-Rom).
    std::vector<Vec3> line;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1],
                 p3 = pts[i + 2 < pts.size() ? i + 2 : i + 1];
      const int steps = std::max(2, int(glm::length(p2 - p1) / 0.2f));
      for (int s = 0; s < steps; ++s) {
        const float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
        line.push_back(0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                               (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3));
      }
    }
    line.push_back(pts.back());
    const Vec3 origin = pts.front();
    Vec3 mn(1e9f), mx(-1e9f);
    for (Vec3& v : line) {
      mn = glm::min(mn, v - Vec3(p.radius + 0.08f));
      mx = glm::max(mx, v + Vec3(p.radius + 0.08f));
      v -= origin;
    }
    const std::string name = Unique("Pipe");
    json& node = AddTagged(name, "pipe", "Pipe", true, origin, Vec3(0), mn, mx);
    node["components"].push_back(MeshCollider(Mesh(name + " inside", meshes::Tube(line, p.radius, 0.08f, true)),
                                              false, style::Slick()));
    node["components"].push_back(Filter(Mesh(name, meshes::Tube(line, p.radius, 0.08f, false))));
    node["components"].push_back(Renderer({"pipe", "pipe inside"}));
  }

  // The spiral rolls on boxes, not on a triangle mesh: a ball loses much of its
  // speed crossing the many small triangles of a curved mesh, while boxes in a
  // row (batched into one static shape) let it run freely. Each turn is cut into
  // short tilted deck boxes, banked a little towards the post so the ball runs
  // clear of the outer rail, with a rail box outside and inside each one. The
  // drawn mesh is built from the same boxes.
  void Build(const SpiralPiece& p, const std::string&, unsigned) {
    const Vec3 g = d_.World(p.at);
    const float ri = p.inner * S_, ro = p.outer * S_, rm = (ri + ro) * 0.5f;
    const float top = Y(p.top), bottom = Y(p.bottom), drop = top - bottom;
    const float dir = p.clockwise ? 1.f : -1.f;
    const int n = std::max(12, int(std::lround(p.turns * 48)));
    const float sweep = p.turns * 2 * kPi, step = sweep / float(n);
    const float thick = 0.1f, railH = 0.35f, railT = 0.08f, bank = 7.f;
    const std::string name = Unique("Spiral");
    meshes::MeshBuilder deckLook, railLook;
    auto look = [&](meshes::MeshBuilder& b, const Vec3& centre, const Vec3& size, const Vec3& euler) {
      b.data().Append(*meshes::Box(size), glm::translate(eng::Mat4(1), centre) * glm::mat4_cast(Rotation(euler)));
    };
    int part = 0;
    auto box = [&](const Vec3& local, const Vec3& size, const Vec3& euler, bool deck) {
      const Vec3 world = Vec3(g.x, 0, g.z) + local;
      AddBox(name + (deck ? " Deck " : " Rail ") + std::to_string(++part), "spiral", "Spiral", world, size,
             euler, style::Slick(), {});
      look(deck ? deckLook : railLook, local, size, euler);
    };
    deckLook.BeginSlot();
    railLook.BeginSlot();
    auto radial = [](float a) { return Vec3(std::sin(a), 0, std::cos(a)); };
    for (int i = 0; i < n; ++i) {
      const float am = p.start / kDeg + dir * step * (float(i) + 0.5f);
      const float ym = top - drop * (float(i) + 0.5f) / float(n);
      const Vec3 R = radial(am), T = Vec3(std::cos(am), 0, -std::sin(am)) * dir;
      const float yaw = std::atan2(T.x, T.z) * kDeg;
      // Bank eased in and out so the level chutes meet the deck without a step.
      const float ease = std::min({1.f, (float(i) + 0.5f) / 6.f, (float(n - i) - 0.5f) / 6.f});
      const float roll = -bank * ease * dir;  // inner edge lower
      auto pitchAt = [&](float r) { return std::atan2(drop, p.turns * 2 * kPi * r) * kDeg; };
      // Tilted to match the helix where the ball runs, against the outer rail:
      // neighbouring boxes then meet without a lip there, and inwards each one
      // ends a hair above the next, so a ball rolling on only ever steps down.
      const Vec3 deckEuler(pitchAt(ro - M::kBallRadius), yaw, roll);
      const Vec3 up = Rotation(deckEuler) * Vec3(0, 1, 0);
      const float chord = 2 * ro * std::sin(step * 0.5f) + 0.01f;
      box(R * rm + Vec3(0, ym, 0) - up * (thick * 0.5f), Vec3(ro - ri, thick, chord), deckEuler, true);
      const float tilt = std::tan(bank * ease / kDeg) * (ro - ri) * 0.5f;
      // Rails: from below the deck edge to railH above it.
      for (int side = 0; side < 2; ++side) {
        const bool outer = side == 0;
        const float r = outer ? ro + railT * 0.5f : ri - railT * 0.5f;
        const float edge = ym + (outer ? tilt : -tilt);
        const float lo = edge - 0.2f, hi = edge + railH;
        const float len = 2 * (r + railT) * std::sin(step * 0.5f) + 0.01f;
        box(R * r + Vec3(0, (lo + hi) * 0.5f, 0), Vec3(railT, hi - lo, len), Vec3(pitchAt(r), yaw, 0), false);
      }
    }
    // Level chutes before the entry and after the exit, with rails both sides.
    auto chute = [&](float a, float y, float len, bool before) {
      if (len <= 0) return;
      const Vec3 R = radial(a), T = Vec3(std::cos(a), 0, -std::sin(a)) * dir;
      const Vec3 along = before ? -T : T;
      const float yaw = std::atan2(T.x, T.z) * kDeg;
      const Vec3 mid = R * rm + along * (len * 0.5f);
      box(mid + Vec3(0, y - thick * 0.5f, 0), Vec3(ro - ri, thick, len), Vec3(0, yaw, 0), true);
      // Flush with the deck's underside: the turn below passes under the chute.
      for (float r : {ro + railT * 0.5f, ri - railT * 0.5f})
        box(R * r + along * (len * 0.5f) + Vec3(0, y + (railH - thick) * 0.5f, 0), Vec3(railT, railH + thick, len),
            Vec3(0, yaw, 0), false);
    };
    chute(p.start / kDeg, top, p.leadIn * S_, true);
    chute(p.start / kDeg + dir * sweep, bottom, p.leadOut * S_, false);
    // The post in the middle, drawn only (the inner rail keeps the ball off it).
    {
      auto post = meshes::Cylinder(ri - railT, drop + 1.2f, 16);
      railLook.data().Append(*post, glm::translate(eng::Mat4(1), Vec3(0, bottom - 0.5f, 0)));
    }
    MeshData drawn;
    for (meshes::MeshBuilder* b : {&deckLook, &railLook}) {
      auto m = b->Finish();
      const uint32_t first = uint32_t(drawn.indices.size());
      drawn.Append(*m);
      drawn.subMeshes.push_back({first, uint32_t(drawn.indices.size()) - first});
    }
    const Vec3 origin(g.x, 0, g.z);
    json node{{"name", name},
              {"static", true},
              {"position", V(origin / M::kContainerScale)},
              {"scale", V(Vec3(1.f / M::kContainerScale))},
              {"components", json::array({Filter(Mesh(name, std::make_shared<MeshData>(std::move(drawn)))),
                                          Renderer({"spiral", "rail"})})}};
    course_.push_back(std::move(node));
    out_.pieces.push_back({name, "spiral", "", true, origin - Vec3(ro, 0, ro), origin + Vec3(ro, top, ro)});
  }

  void Build(const PlankPiece& p, const std::string&, unsigned) {
    const Vec3 a = d_.World(p.from), b = d_.World(p.to);
    AddPlank(Vec3(a.x, Y(p.fromLevel), a.z), Vec3(b.x, Y(p.toLevel), b.z), p.width * S_, p.rails, p.bridge);
  }

  void Build(const WallPiece& p, const std::string&, unsigned) {
    const Vec3 a = d_.World(p.from), b = d_.World(p.to);
    const GridPoint mid{(p.from.col + p.to.col) * 0.5f, (p.from.row + p.to.row) * 0.5f};
    const float floor = FloorY(mid, p.hasLevel, p.level);
    const Vec3 d = b - a;
    const float len = glm::length(d) + p.thickness;
    const float yaw = std::atan2(d.x, d.z) * kDeg;
    const Vec3 c((a.x + b.x) * 0.5f, floor + (p.height - 0.1f) * 0.5f, (a.z + b.z) * 0.5f);
    AddBox(Unique("Wall"), "wall", "Wall", c, Vec3(p.thickness, p.height + 0.1f, len), Vec3(0, yaw, 0),
           style::Rail(), {"border", "border"});
  }

  void Build(const BlockPiece& p, const std::string&, unsigned) {
    const Vec3 g = d_.World(p.at);
    const float floor = FloorY(p.at, p.hasLevel, p.level);
    const Vec3 size(p.size.x * S_, p.size.y, p.size.z * S_);
    AddBox(Unique("Block"), "block", "Obstacle", Vec3(g.x, floor + size.y * 0.5f, g.z), size,
           Vec3(0, p.rotation, 0), style::Stone(), {"stone", "stone"});
  }

  void Build(const BumperPiece& p, const std::string&, unsigned) {
    const Vec3 g = d_.World(p.at);
    AddBumper(Vec3(g.x, FloorY(p.at, p.hasLevel, p.level), g.z), p.radius);
  }

  void Build(const PropPiece& p, const std::string&, unsigned index) {
    const Vec3 g = d_.World(p.at);
    float y = M::kBaseY;  // props off the fairway stand on the ground around it
    const int c = int(std::floor(p.at.col + 0.5f)), r = int(std::floor(p.at.row + 0.5f));
    if (p.hasLevel) y = Y(p.level);
    else if (d_.get(c, r).floor()) y = Y(d_.LevelAt(p.at));
    const Vec3 pos(g.x, y, g.z);
    const unsigned seed = index * 7919u + 17u;
    char key[64];
    switch (p.kind) {
      // Trees, bushes, rocks and flowers take the mode's shape and palette as the level
      // starts (ModeProp); the forest's is built in.
      case PropKind::Tree: AddModeScenery("Tree", "tree", SceneryKind::Tree, pos, p, seed % 8); break;
      case PropKind::Pine: AddModeScenery("Pine", "pine", SceneryKind::Pine, pos, p, seed % 8); break;
      case PropKind::Bush: AddModeScenery("Bush", "bush", SceneryKind::Bush, pos, p, seed % 8); break;
      case PropKind::Rock: AddModeScenery("Rock", "rock", SceneryKind::Rock, pos, p, seed % 8); break;
      case PropKind::Flowers:
        AddModeScenery("Flowers", "flowers", SceneryKind::Flowers, pos, p, seed % 8);
        break;
      case PropKind::Lamp:
        if (!eng::MeshLibrary::Get("course/prop lamp")) eng::MeshLibrary::Add("course/prop lamp", meshes::Lamp());
        AddScenery(Unique("Lamp"), "lamp", pos, p.rotation, p.scale, "course/prop lamp", Renderer({"rail", "lamp"}));
        break;
      case PropKind::Fence: {
        const Vec3 e = d_.World(p.to);
        const Vec3 d(e.x - g.x, 0, e.z - g.z);
        const float len = glm::length(d);
        std::snprintf(key, sizeof key, "course/prop fence %.2f", len);
        if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Fence(len));
        // The fence mesh runs along +X.
        const float yaw = std::atan2(-d.z, d.x) * kDeg;
        AddScenery(Unique("Fence"), "fence", pos, yaw, 1, key, Renderer({"wood"}));
        break;
      }
    }
  }

  void AddModeScenery(const char* name, const char* kind, SceneryKind scenery, const Vec3& pos, const PropPiece& p,
                      unsigned variant) {
    json renderer{{"type", "MeshRenderer"},
                  {"materials", json::array({kPaletteMaterial})},
                  {"castShadows", scenery != SceneryKind::Flowers}};
    AddScenery(Unique(name), kind, pos, p.rotation, p.scale, SceneryMesh(scenery, 0, variant), std::move(renderer));
    scenery_.back()["components"].push_back(
        json{{"type", "ModeProp"}, {"kind", int(scenery)}, {"variant", int(variant)}});
  }

  // ---- the ground the course stands on (drawn only) -------------------------------

  void BuildIsland() {
    const int m = 2;
    auto rects = MergeRects(-m, -m, d_.width + m, d_.depth + m, [&](int c, int r) -> long {
      return d_.get(c, r).kind == CellKind::Gap ? -1 : 0;
    });
    for (const Rect& r : rects) {
      Vec3 mn, mx;
      RectExtent(r, mn, mx);
      const float thick = 0.6f;
      const Vec3 size(mx.x - mn.x, thick, mx.z - mn.z);
      const Vec3 c((mn.x + mx.x) * 0.5f, M::kBaseY - thick * 0.5f - 0.001f, (mn.z + mx.z) * 0.5f);
      AddScenery(Unique("Island"), "island", c, 0, 1, BoxMesh(size), Renderer({"terrain", "cliff"}, false));
    }
  }

  const CourseDesc& d_;
  std::string path_, meshPrefix_;
  float S_, st_;
  json course_ = json::array();
  json scenery_ = json::array();
  BuiltCourse out_;
  std::map<std::string, int> counter_;
};

}  // namespace

BuiltCourse BuildCourse(const CourseDesc& course, const std::string& resourcePath) {
  return Builder(course, resourcePath).Build();
}

nlohmann::json ImportCourseFile(const std::string& file, const std::string& resourcePath) {
  return BuildCourse(LoadCourseFile(file), resourcePath).tmpl;
}

}  // namespace golf
