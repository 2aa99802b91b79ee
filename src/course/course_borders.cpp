// The borders round a course's edges and the cup with its rim, catch area and flag.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "course/course_assembly.h"
#include "course/course_meshes.h"
#include "course/course_style.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"

namespace golf::course_assembly {

// Collects one segment for each side of a floor cell that faces a Void cell, joins neighbours into
// straight runs for AddBorder, then puts posts on the outside corners. A side that faces a Gap
// gets no segment, since only Void counts as open here. Heights come from the cell that owns the
// side, and a is the end with the smaller x or z, which the sort and the join below depend on.
void Builder::BuildBorders() {
  // Segments keyed by the side they face and the grid line they sit on.
  std::map<std::pair<int, int>, std::vector<Segment>> lines;
  const float h = S_ * 0.5f;
  for (int r = 0; r < d_.depth; ++r) {
    for (int c = 0; c < d_.width; ++c) {
      const Cell& cl = d_.at(c, r);
      if (!cl.floor()) continue;
      const Vec3 ctr = CellCentre(c, r);
      struct Side {
        Dir dir;
        int dc, dr;
      };
      for (Side s : {Side{Dir::North, 0, -1}, Side{Dir::South, 0, 1}, Side{Dir::East, 1, 0},
                     Side{Dir::West, -1, 0}}) {
        const bool alongRun = s.dir == Dir::North || s.dir == Dir::South;
        if (cl.kind == CellKind::BridgeX && alongRun) continue;  // rails handle a bridge's sides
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
        const int line =
            alongRun ? (s.dir == Dir::North ? r : r + 1) : (s.dir == Dir::East ? c + 1 : c);
        lines[{int(s.dir), line}].push_back(seg);
      }
    }
  }
  for (auto& [key, segs] : lines) {
    const bool alongX = key.first == int(Dir::North) || key.first == int(Dir::South);
    // Rows run towards smaller z, so east and west segments were collected in falling z. The join
    // needs each segment's b to meet the next one's a.
    std::sort(segs.begin(), segs.end(), [&](const Segment& x, const Segment& y) {
      return alongX ? x.a.x < y.a.x : x.a.z < y.a.z;
    });
    std::vector<Segment> runs;
    for (const Segment& s : segs) {
      if (!runs.empty()) {
        Segment& last = runs.back();
        const float slopeLast =
            (last.b.y - last.a.y) / glm::length(Vec3(last.b.x - last.a.x, 0, last.b.z - last.a.z));
        const float slopeThis =
            (s.b.y - s.a.y) / glm::length(Vec3(s.b.x - s.a.x, 0, s.b.z - s.a.z));
        // The ends must meet in height too, and the gradients must agree. A step between cells or
        // the foot of a slope therefore starts a new run, and each run stays a straight line that
        // one box can follow. Three level cells of size 1 become one run of length 3.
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
  // Borders stand outside the cell edge but end at its corner, so two that meet at an outside
  // corner leave a square of t by t empty. The loops include the last index because n cells have n
  // + 1 grid lines.
  for (int j = 0; j <= d_.depth; ++j) {
    for (int i = 0; i <= d_.width; ++i) {
      // Quadrants around the grid vertex between columns i-1, i and rows j-1, j.
      struct Q {
        int c, r;
        float u, v;
        float sx, sz;
      };
      // u and v name the corner of the cell that touches the vertex; sx and sz point away from the
      // cell. The first cell lies north-west of the vertex and touches it with its south-east
      // corner (1, 1), so its post moves towards +x and -z.
      const Q quads[4] = {{i - 1, j - 1, 1, 1, 1, -1},
                          {i, j - 1, 0, 1, -1, -1},
                          {i - 1, j, 1, 0, 1, 1},
                          {i, j, 0, 0, -1, 1}};
      for (const Q& q : quads) {
        const Cell cl = d_.get(q.c, q.r);
        if (!cl.floor() || cl.kind == CellKind::BridgeX || cl.kind == CellKind::BridgeZ) continue;
        // The two neighbours inside the 2x2 and the diagonal must all be open.
        const int oc = q.c == i - 1 ? i : i - 1, orow = q.r == j - 1 ? j : j - 1;
        if (d_.get(oc, q.r).kind != CellKind::Void || d_.get(q.c, orow).kind != CellKind::Void ||
            d_.get(oc, orow).kind != CellKind::Void)
          continue;
        // With the corner's surface at 0 the top is 0.3, so the post is 0.8 tall and centred at
        // -0.1.
        const float top = Surface(q.c, q.r, q.u, q.v) + M::kRailHeight;
        const Vec3 corner = d_.World({float(i) - 0.5f, float(j) - 0.5f});
        const Vec3 c(corner.x + q.sx * t * 0.5f, (top + M::kBaseY) * 0.5f,
                     corner.z + q.sz * t * 0.5f);
        AddBox(Unique("Border Post"), "border", tags::kWall, c, Vec3(t, top - M::kBaseY, t),
               Vec3(0), style::Rail(), {"border", "border"});
      }
    }
  }
}

// Turns one run into one box, moved outwards by half its thickness so that the inner face lies on
// the cell edge and the lane keeps its full width. A level run gets an upright box reaching down
// to the fairway base; a run that climbs gets a tilted rail.
void Builder::AddBorder(const Segment& s) {
  const float t = M::kRailThickness;
  const Vec3 flat(s.b.x - s.a.x, 0, s.b.z - s.a.z);
  const float run = glm::length(flat);
  const float rise = s.b.y - s.a.y;
  if (std::fabs(rise) < 1e-4f) {
    const float top = s.a.y + M::kRailHeight;
    const Vec3 mid = (s.a + s.b) * 0.5f + s.out * (t * 0.5f);
    const bool alongX = std::fabs(flat.x) > std::fabs(flat.z);
    const Vec3 size = alongX ? Vec3(run, top - M::kBaseY, t) : Vec3(t, top - M::kBaseY, run);
    AddBox(Unique("Border"), "border", tags::kWall, Vec3(mid.x, (top + M::kBaseY) * 0.5f, mid.z),
           size, Vec3(0), style::Rail(), {"border", "border"});
    return;
  }
  // Along a slope: a tilted rail that follows the surface.
  const float yaw = std::atan2(flat.x, flat.z) * kDeg;
  const float pitch = std::atan2(rise, run) * kDeg;
  // A positive turn about x tips local +z downwards, so the pitch is negated to make the rail
  // climb from a to b. Yaw lays local z along the run, which is why the length is the box's z
  // size.
  const Vec3 euler(-pitch, yaw, 0);
  const Vec3 up = Rotation(euler) * Vec3(0, 1, 0);
  const float depthBelow = 0.5f, hgt = M::kRailHeight + depthBelow;
  // The box reaches 0.3 above the surface and 0.5 below it, measured square to the slope, so its
  // centre lies 0.3 - 0.4 = -0.1 along up. Its length is the sloping distance: a run of 4 that
  // rises 3 needs 5.
  const Vec3 c = (s.a + s.b) * 0.5f + s.out * (t * 0.5f) + up * (M::kRailHeight - hgt * 0.5f);
  AddBox(Unique("Border"), "border", tags::kWall, c,
         Vec3(t, hgt, std::sqrt(run * run + rise * rise)), euler, style::Rail(),
         {"border", "border"});
}

void Builder::BuildCup() {
  for (int r = 0; r < d_.depth; ++r)
    for (int c = 0; c < d_.width; ++c) {
      if (d_.at(c, r).kind == CellKind::Start) {
        const Vec3 p = CellCentre(c, r);
        const float top = Y(float(d_.at(c, r).level));
        // On level 0 the ball's centre starts at 0.22, which leaves 0.02 under the ball, enough to
        // clear the tee mat of 0.01.
        out_.start = Vec3(p.x, top + M::kBallRadius + 0.02f, p.z);
        AddScenery("Tee", "tee", Vec3(p.x, top + 0.005f, p.z), 0, 1,
                   BoxMesh(Vec3(0.7f, 0.01f, 0.7f)), Renderer({"tee", "tee"}, false));
      }
    }
  // Bonus courses have targets instead; their cups are pieces.
  if (!d_.hasHole) return;
  const int cc = d_.holeCol, cr = d_.holeRow;
  out_.cup = BuildCupTile(cc, cr);
  const float rc = M::kCupRadius, depth = M::kCupDepth;
  // The reference points into the course_ array, so no other piece may be added there until the
  // hole is complete. The bounds go down to the underside of the cup's floor box, 0.6 + 0.1 below
  // the rim.
  json& hole = AddTagged("Hole", "cup", tags::kHole, true, out_.cup, Vec3(0),
                         out_.cup - Vec3(rc, depth + 0.1f, rc), out_.cup + Vec3(rc, 0, rc));
  AddCupBody(hole, out_.cup, cr, "cup");
  hole["children"] = json::array(
      {json{{"name", "Pot Area"}, {"tag", tags::kPotArea}, {"static", true}},
       json{{"name", "Flag"},
            {"position", V(Vec3(0, -depth, 0))},
            {"components", json::array({Filter(FlagMesh(depth + 1.5f)), Renderer({"pole", "flag"}),
                                        json{{"type", "FlagMovement"}, {"flagSpeed", 0.02f}}})}},
       FlagSparkles(rc)});
}

// The cup's floor and liner, on the object that stands at its rim centre `rim`: a box
// at the bottom the ball comes to rest on, and the drawn cup set into its tile.
void Builder::AddCupBody(json& cup, const Vec3& rim, int row, const std::string& meshName) {
  // The floor box is 0.1 thick and centred 0.05 below the cup's depth, which puts its top exactly
  // 0.6 under the rim. It is 0.2 wider than the opening and so runs 0.1 into the tile on each
  // side.
  const float rc = M::kCupRadius, depth = M::kCupDepth;
  cup["components"].push_back(BoxCollider(Vec3(0, -depth - 0.05f, 0),
                                          Vec3(2 * rc + 0.2f, 0.1f, 2 * rc + 0.2f), style::Cup()));
  auto cupMesh = CupWithSkirt(rc * 1.04f, depth, rim.y - M::kBaseY);
  const float shade = row % 2 == 0 ? 1.f : 0.9f;  // the mown stripe of its row
  cupMesh->colors.assign(cupMesh->positions.size(), eng::Color(shade, shade, shade, 1));
  cup["components"].push_back(Filter(Mesh(meshName, std::move(cupMesh))));
  // The order must match the parts of the mesh: the skirt that CupWithSkirt adds last takes the
  // third material.
  cup["components"].push_back(Renderer({"grass", "cup", "cliff"}));
}

// The tile round a cup in place of the fairway cell (cc, cr); returns the rim centre.
Vec3 Builder::BuildCupTile(int cc, int cr) {
  // Collision for the cup's cell is made of boxes without a drawing; the visible tile is the mesh
  // from AddCupBody. The builder's limit on cell size keeps h - rc above zero: with cells of 1 it
  // is 0.5 - 0.36 = 0.14.
  const Vec3 ctr = CellCentre(cc, cr);
  const float top = Y(float(d_.at(cc, cr).level));
  const float rc = M::kCupRadius, depth = M::kCupDepth, h = S_ * 0.5f;
  const float bottom = top - depth - 0.1f;
  const float hb = top - bottom;
  const float yc = (top + bottom) * 0.5f;
  // The tile around the cup: four boxes framing a square opening and four
  // across its corners, which leaves an octagonal opening the ball drops into.
  struct B {
    Vec3 c, s;
    float yaw;
  };
  std::vector<B> boxes = {
      {{0, yc, (rc + h) * 0.5f}, {2 * h, hb, h - rc}, 0},
      {{0, yc, -(rc + h) * 0.5f}, {2 * h, hb, h - rc}, 0},
      {{(rc + h) * 0.5f, yc, 0}, {h - rc, hb, 2 * rc}, 0},
      {{-(rc + h) * 0.5f, yc, 0}, {h - rc, hb, 2 * rc}, 0},
  };
  // Each corner box has its inner face rc from the centre, like the four sides, so the opening is
  // a regular octagon. A square corner is 0.149 deeper than that face; the added 0.02 makes the
  // boxes overlap instead of just touching.
  const float dd = rc * (std::sqrt(2.f) - 1.f) + 0.02f, wd = 2 * rc * std::tan(kPi / 8) + 0.02f;
  for (int k = 0; k < 4; ++k) {
    const float a = kPi / 4 + float(k) * kPi / 2;
    const float rad = rc + dd * 0.5f;
    boxes.push_back({{std::sin(a) * rad, yc, std::cos(a) * rad}, {wd, hb, dd}, a * kDeg});
  }
  for (const B& b : boxes)
    AddBox(Unique("Cup Rim"), "cup", tags::kGround, ctr + Vec3(b.c.x, 0, b.c.z) + Vec3(0, b.c.y, 0),
           b.s, Vec3(0, b.yaw, 0), style::Turf(), {});
  // Needed only under raised cups. With the rim at 0 the tile already ends at -0.7, below the base
  // at -0.5; with the rim at 0.5 it ends at -0.2 and a block of 0.3 fills the rest.
  if (bottom > M::kBaseY)
    AddBox(Unique("Cup Base"), "cup", tags::kGround,
           Vec3(ctr.x, (bottom + M::kBaseY) * 0.5f, ctr.z), Vec3(2 * h, bottom - M::kBaseY, 2 * h),
           Vec3(0), style::Turf(), {});
  return Vec3(ctr.x, top, ctr.z);
}

json Builder::FlagSparkles(float cupRadius) {
  json sparkle{
      {"type", "ParticleSystem"},
      {"materials",
       json::array({json{{"shader", "Particles"}, {"textures", {{"_BaseMap", "builtin/soft"}}}}})},
      {"main.duration", 1.5f},
      {"main.loop", true},
      {"main.startLifetime", json::array({0.8f, 1.4f})},
      {"main.startSpeed", json::array({0.3f, 0.7f})},
      {"main.startSize", json::array({0.06f, 0.12f})},
      {"main.startColor",
       json::array({json::array({1, 0.95f, 0.6f, 0.9f}), json::array({1, 1, 1, 0.7f})})},
      {"main.gravityModifier", -0.05f},
      {"main.simulationSpace", "World"},
      {"emission.rateOverTime", 6},
      {"shape.shapeType", "Circle"},
      {"shape.radius", cupRadius * 1.4f},
      {"colorOverLifetime.enabled", true}};
  return json{
      {"name", "Flag Sparkles"},
      // A press on a ball resting by the cup must reach the ball, not this zone.
      {"layer", eng::LayerMask::NameToLayer("Ignore Raycast")},
      {"static", true},
      {"children", json::array({json{{"name", "Sparkles"},
                                     {"rotation", V(Vec3(-90, 0, 0))},
                                     {"components", json::array({sparkle})}}})},
      {"components",
       json::array(
           {json{{"type", "SphereCollider"}, {"radius", cupRadius * 1.5f}, {"isTrigger", true}},
            json{{"type", "flag_particle_destroy"}, {"tag_", tags::kPlayer}}})}};
}

std::shared_ptr<eng::MeshData> Builder::CupWithSkirt(float radius, float depth, float skirt) const {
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
  // Taken before Append, so the new slot covers just the skirt's indices: a tile of 300 that grows
  // to 324 gives {300, 24}.
  const uint32_t first = uint32_t(tile->indices.size());
  tile->Append(*sides);
  tile->subMeshes.push_back({first, uint32_t(tile->indices.size()) - first});
  return tile;
}

// The key has no course path in it, so courses share one flag mesh for each height, compared to
// three decimals.
std::string Builder::FlagMesh(float height) {
  char key[64];
  std::snprintf(key, sizeof key, "course/flag %.3f", height);
  if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Flag(height));
  return key;
}

}  // namespace golf::course_assembly
