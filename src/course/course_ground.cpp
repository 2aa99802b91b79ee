// The ground of a course: fairway floors merged into boxes, slopes, blocks and
// bumpers, bridges and ramps, and the island the course stands on.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "course/course_assembly.h"
#include "course/course_meshes.h"
#include "course/course_style.h"
#include "platform/physics/rigidbody.h"

namespace golf::course_assembly {

// Cells whose floor is a level box. Blocks and bumpers count, because they stand on the floor that
// BuildFloors lays under them. A cup cell is left out, since a solid box would fill the hole;
// slopes and bridges are built separately.
bool Builder::FlatFloor(const Cell& c) {
  return c.kind == CellKind::Fairway || c.kind == CellKind::Start || c.kind == CellKind::Block ||
         c.kind == CellKind::Bumper;
}

// The bounds of a Rect are inclusive cell indices and World works from cell centres, so half a
// cell is added on each side: columns 2 to 4 span 1.5 to 4.5 in grid units. Both corners lie on
// the plane y = 0, so callers must supply the heights themselves.
void Builder::RectExtent(const Rect& r, Vec3& mn, Vec3& mx) const {
  const Vec3 a = d_.World({float(r.c0) - 0.5f, float(r.r1) + 0.5f});
  const Vec3 b = d_.World({float(r.c1) + 0.5f, float(r.r0) - 0.5f});
  mn = glm::min(a, b);
  mx = glm::max(a, b);
}

// The merge key is the cell's level, so one box covers cells of one height only; -1 marks the
// cells to leave out. Merging also leaves fewer box edges for the ball to cross.
void Builder::BuildFloors() {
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
    json& node = AddBox(Unique("Fairway"), "fairway", tags::kGround, centre, size, Vec3(0),
                        style::Turf(), {});
    // AddBox was given no materials, so the drawn mesh and its renderer are added here. The two
    // materials follow the slot order of StripedTop: top first, then sides and bottom.
    node["components"].push_back(
        Filter(Mesh(node["name"].get<std::string>(), StripedTop(r, size))));
    node["components"].push_back(Renderer({"grass", "cliff"}));
  }
}

// A fairway block whose top is mown in stripes across the course, one per grid
// row, lighter and darker in turn (vertex colours under the grass material).
std::shared_ptr<eng::MeshData> Builder::StripedTop(const Rect& r, const Vec3& size) const {
  auto mesh = meshes::Box(size);
  // Box puts its top face in the first slot, so this count is also where the indices of the sides
  // and bottom begin.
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
    // The parity is that of the grid row, not of i, so stripes stay in step between neighbouring
    // boxes. A box starting at row 3 begins with 0.9, and its next strip, row 4, gets 1.
    const float shade = (r.r0 + i) % 2 == 0 ? 1.f : 0.9f;
    // Quad emits two separate triangles with three vertices each, so every strip needs exactly six
    // colours.
    for (int k = 0; k < 6; ++k) colors.push_back(eng::Color(shade, shade, shade, 1));
  }
  auto stripes = top.Finish();
  // This has to come after Finish, which writes its own baked shade into the colours.
  stripes->colors = colors;
  out.Append(*stripes);
  out.subMeshes.push_back({0, uint32_t(out.indices.size())});
  // The sides and bottom of the plain box, uncoloured.
  eng::MeshData sides;
  // The vertices of the top are copied along although no index uses them here, so the remaining
  // indices stay valid without renumbering.
  sides.positions = mesh->positions;
  sides.normals = mesh->normals;
  sides.uvs = mesh->uvs;
  sides.indices.assign(mesh->indices.begin() + topEnd, mesh->indices.end());
  const uint32_t first = uint32_t(out.indices.size());
  out.Append(sides);
  out.subMeshes.push_back({first, uint32_t(out.indices.size()) - first});
  return std::make_shared<eng::MeshData>(std::move(out));
}

// Each merged rectangle becomes two objects: an undrawn tilted box that the ball rolls on, and a
// level box below it that carries the drawn wedge.
void Builder::BuildSlopes() {
  auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
    const Cell& cl = d_.at(c, r);
    if (cl.kind != CellKind::Slope) return -1;
    // Cells on one plane share the key: the level grows by one per cell uphill.
    long plane = 0;
    // North and West climb as the row or column falls, so the sum stays constant along the plane;
    // for South and East it is the difference. An East slope at level 2 in column 5 and the next
    // one at level 3 in column 6 both give -3.
    switch (cl.dir) {
      case Dir::North:
        plane = cl.level + r;
        break;
      case Dir::South:
        plane = cl.level - r;
        break;
      case Dir::East:
        plane = cl.level - c;
        break;
      case Dir::West:
        plane = cl.level + c;
        break;
    }
    // Each direction gets its own band of 100000 keys, and the 50000 keeps negative planes from
    // reaching -1 or the band below. East (1) with plane -3 gives 149997.
    return long(cl.dir) * 100000 + plane + 50000;
  });
  for (const Rect& r : rects) {
    const Dir dir = d_.at(r.c0, r.r0).dir;
    Vec3 mn, mx;
    RectExtent(r, mn, mx);
    float run = 0, across = 0, yaw = 0, low = 0, high = 0;
    switch (dir) {
      case Dir::North:
        run = mx.z - mn.z;
        across = mx.x - mn.x;
        yaw = 0;
        // A cell's level is that of its low edge, so the low end is read from the cell furthest
        // downhill, and the high end is the level of the uppermost cell plus one.
        low = Y(float(d_.at(r.c0, r.r1).level));
        high = Y(float(d_.at(r.c0, r.r0).level + 1));
        break;
      case Dir::South:
        run = mx.z - mn.z;
        across = mx.x - mn.x;
        yaw = 180;
        low = Y(float(d_.at(r.c0, r.r0).level));
        high = Y(float(d_.at(r.c0, r.r1).level + 1));
        break;
      case Dir::East:
        run = mx.x - mn.x;
        across = mx.z - mn.z;
        yaw = 90;
        low = Y(float(d_.at(r.c0, r.r0).level));
        high = Y(float(d_.at(r.c1, r.r0).level + 1));
        break;
      case Dir::West:
        run = mx.x - mn.x;
        across = mx.z - mn.z;
        yaw = 270;
        low = Y(float(d_.at(r.c1, r.r0).level));
        high = Y(float(d_.at(r.c0, r.r0).level + 1));
        break;
    }
    const float rise = high - low;
    const float pitch = std::atan2(rise, run) * kDeg;
    const float thick = 0.25f;
    // Yaw turns the box's +Z axis uphill. A positive turn about X would dip that end, hence the
    // minus sign.
    const Vec3 euler(-pitch, yaw, 0);
    const Vec3 normal = Rotation(euler) * Vec3(0, 1, 0);
    const Vec3 mid((mn.x + mx.x) * 0.5f, (low + high) * 0.5f, (mn.z + mx.z) * 0.5f);
    // The length is measured along the incline: a run of 3 and a rise of 0.75 give about 3.09, at
    // a pitch of about 14 degrees. The box is then lowered by half its thickness along its normal,
    // so that its top face is the slope's surface.
    const Vec3 size(across, thick, std::sqrt(run * run + rise * rise));
    // The ramp's running surface: a tilted box, so the ball does not hop on it.
    AddBox(Unique("Slope"), "slope", tags::kGround, mid - normal * (thick * 0.5f), size, euler,
           style::Turf(), {});
    // The block under it, drawn as a wedge up to the slope's surface.
    const Vec3 colCentre(mid.x, (low + M::kBaseY) * 0.5f, mid.z);
    // The solid base stops at the low edge, so it does not stick out through the incline. The
    // minimum of 0.05 keeps the box from having no height when the low edge is at the base.
    const Vec3 colSize(mx.x - mn.x, std::max(low - M::kBaseY, 0.05f), mx.z - mn.z);
    json& col = AddBox(Unique("Slope Base"), "slope", tags::kGround, colCentre, colSize, Vec3(0),
                       style::Turf(), {});
    auto heightAt = [&](float x, float z) {
      float t = 0;
      switch (dir) {
        case Dir::North:
          t = (z - mn.z) / run;
          break;
        case Dir::South:
          t = (mx.z - z) / run;
          break;
        case Dir::East:
          t = (x - mn.x) / run;
          break;
        case Dir::West:
          t = (mx.x - x) / run;
          break;
      }
      return low + rise * t;
    };
    col["components"].push_back(
        Filter(Mesh(col["name"].get<std::string>(), Wedge(mn, mx, heightAt, colCentre))));
    col["components"].push_back(Renderer({"grass", "cliff"}));
  }
}

// A block from the fairway base up to a (possibly tilted) top, in the local
// space of an object at `origin`. Slots: top, sides.
std::shared_ptr<eng::MeshData> Builder::Wedge(const Vec3& mn, const Vec3& mx,
                                              const std::function<float(float, float)>& top,
                                              const Vec3& origin) {
  // The top is sampled at the four corners only, so it must be a plane. In the corner names the
  // first digit is the x side and the second the z side, 0 for the minimum. The origin must be the
  // position of the object that carries the mesh, or the wedge is drawn out of place.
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

void Builder::BuildBlocksAndBumpers() {
  auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
    const Cell& cl = d_.at(c, r);
    return cl.kind == CellKind::Block ? cl.level : -1;
  });
  for (const Rect& r : rects) {
    Vec3 mn, mx;
    RectExtent(r, mn, mx);
    // The key is the floor's level, so the block starts at the surface of the box that BuildFloors
    // made for the same cells.
    const float top = Y(float(r.key));
    const float h = 0.5f;
    AddBox(Unique("Block"), "block", tags::kObstacle,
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

void Builder::AddBumper(const Vec3& base, float radius) {
  const float h = 0.45f;
  const std::string name = Unique("Bumper");
  char key[64];
  // Bumpers of equal radius share one mesh, which serves both the collider and the drawing. Only
  // the radius is in the key, because height and side count are fixed here; if either came to
  // vary, it would have to join the key.
  std::snprintf(key, sizeof key, "course/bumper %.3f", radius);
  if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Cylinder(radius, h, 14));
  json& node = AddTagged(name, "bumper", tags::kObstacle, true, base, Vec3(0),
                         base - Vec3(radius, 0, radius), base + Vec3(radius, h, radius));
  node["components"].push_back(MeshCollider(key, true, style::Bumper()));
  node["components"].push_back(Filter(key));
  node["components"].push_back(Renderer({"bumper", "accent"}));
}

void Builder::BuildBridges() {
  // One pass per kind keeps planks of different directions from merging into one rectangle.
  for (CellKind kind : {CellKind::BridgeX, CellKind::BridgeZ}) {
    const bool alongX = kind == CellKind::BridgeX;
    auto rects = MergeRects(0, 0, d_.width, d_.depth, [&](int c, int r) -> long {
      const Cell& cl = d_.at(c, r);
      return cl.kind == kind ? cl.level : -1;
    });
    for (Rect r : rects) {
      // One plank per line of cells along the bridge.
      const int lines = alongX ? r.r1 - r.r0 + 1 : r.c1 - r.c0 + 1;
      // Parallel planks may have merged, so the rectangle is split again: two rows of four '='
      // cells become two planks, each four cells long with rails of its own.
      for (int i = 0; i < lines; ++i) {
        Rect one = r;
        if (alongX)
          one.r0 = one.r1 = r.r0 + i;
        else
          one.c0 = one.c1 = r.c0 + i;
        Vec3 mn, mx;
        RectExtent(one, mn, mx);
        const Vec3 from =
            alongX ? Vec3(mn.x, 0, (mn.z + mx.z) * 0.5f) : Vec3((mn.x + mx.x) * 0.5f, 0, mn.z);
        const Vec3 to =
            alongX ? Vec3(mx.x, 0, (mn.z + mx.z) * 0.5f) : Vec3((mn.x + mx.x) * 0.5f, 0, mx.z);
        const float y = Y(float(r.key));
        AddPlank(Vec3(from.x, y, from.z), Vec3(to.x, y, to.z), 0.6f * S_, true, true);
      }
    }
  }
}

// A deck whose top runs from a to b (world points on the running surface).
void Builder::AddPlank(const Vec3& a, const Vec3& b, float width, bool rails, bool wood) {
  // Both points lie on the running surface, so the deck is lowered by half its thickness along its
  // own up axis. Heading and pitch come from the difference of the points, which must not
  // coincide.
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
    AddBox(Unique("Bridge"), "bridge", tags::kGround, mid - up * (thick * 0.5f),
           Vec3(width, thick, len), euler, style::Turf(), {"wood", "wood"});
  } else {
    AddBox(Unique("Ramp"), "ramp", tags::kGround, mid - up * (thick * 0.5f),
           Vec3(width, thick, len), euler, style::Turf(), {"grass", "cliff"});
  }
  if (!rails) return;
  const float rh = wood ? 0.22f : M::kRailHeight, rt = wood ? 0.06f : 0.12f;
  for (float s : {-1.f, 1.f}) {
    // The rails stand outside the deck and leave its full width free. They reach from the deck's
    // underside to rh above its surface: for wood, 0.34 high in all, from -0.12 to 0.22.
    const Vec3 c = mid + side * (s * (width * 0.5f + rt * 0.5f)) + up * (rh * 0.5f - thick * 0.5f);
    AddBox(Unique("Rail"), "rail", tags::kWall, c, Vec3(rt, rh + thick, len), euler, style::Rail(),
           {wood ? "wood" : "border", wood ? "wood" : "border"});
  }
}

// The island extends two cells past the grid on every side. That is why it reads cells with get,
// which returns Void outside the grid, where at would index out of range. Gap cells are left out,
// so the island is open beneath them.
void Builder::BuildIsland() {
  const int m = 2;
  auto rects = MergeRects(-m, -m, d_.width + m, d_.depth + m, [&](int c, int r) -> long {
    return d_.get(c, r).kind == CellKind::Gap ? -1 : 0;
  });
  for (const Rect& r : rects) {
    Vec3 mn, mx;
    RectExtent(r, mn, mx);
    const float thick = 0.6f;
    const Vec3 size(mx.x - mn.x, thick, mx.z - mn.z);
    // The extra 0.001 keeps the island's top from sharing a plane with the undersides of the
    // fairway boxes, where the two would flicker.
    const Vec3 c((mn.x + mx.x) * 0.5f, M::kBaseY - thick * 0.5f - 0.001f, (mn.z + mx.z) * 0.5f);
    AddScenery(Unique("Island"), "island", c, 0, 1, BoxMesh(size),
               Renderer({"terrain", "cliff"}, false));
  }
}

}  // namespace golf::course_assembly
