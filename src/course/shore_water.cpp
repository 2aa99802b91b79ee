/*
 * Builds the sea once, at start, from the level's island pieces. Start collects their footprints
 * with FindIsland, sets the water's height from the lowest of them, then has BuildSheet make a
 * coloured grid and a surf frame round each footprint. The grid takes its colours from DistanceTo
 * and ColorAt, so the shading is only as fine as the grid cells.
 */
#include "course/shore_water.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/find_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/render/renderer.h"

namespace golf {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

// With no footprints the result is the largest float, which is why BuildSheet tests for an empty
// island before asking.
float ShoreWater::DistanceTo(const std::vector<Footprint>& island, Vec2 p) {
  float best = std::numeric_limits<float>::max();
  for (const Footprint& f : island) {
    // The gap along one axis: zero between the edges, otherwise the distance to the nearer edge.
    // For a box from (0, 0) to (10, 4) and the point (13, 8) the gaps are 3 and 4, so the distance
    // is 5.
    const float dx = std::max({f.min.x - p.x, 0.f, p.x - f.max.x});
    const float dz = std::max({f.min.y - p.y, 0.f, p.y - f.max.y});
    best = std::min(best, std::sqrt(dx * dx + dz * dz));
  }
  return best;
}

Color ShoreWater::ColorAt(float d) const {
  // The floor on the width avoids dividing by zero. With a width of 7, a distance of 1.75 gives t
  // = 0.25, whose root 0.5 is already halfway to the deep colour.
  const float t = std::clamp(d / std::max(shallowWidth, 1e-3f), 0.f, 1.f);
  // Shallows fade quickly at first, then slowly into the deep.
  return eng::Lerp(shallowColor, deepColor, std::sqrt(t));
}

std::vector<ShoreWater::Footprint> ShoreWater::FindIsland() {
  std::vector<Footprint> out;
  for (eng::MeshFilter* f : eng::FindObjectsOfType<eng::MeshFilter>(false)) {
    // rfind from position 0 is a prefix test, so "Island Cliff" matches and "My Island" does not.
    if (f->gameObject().name.rfind("Island", 0) != 0 || !f->GetComponent<eng::MeshRenderer>())
      continue;
    const auto& mesh = f->sharedMesh();
    if (!mesh || mesh->positions.empty()) continue;
    Vec3 lo, hi;
    mesh->Bounds(lo, hi);
    // The world box around the piece's mesh box.
    const eng::Mat4& m = f->transform().localToWorldMatrix();
    const Vec3 c = Vec3(m * eng::Vec4((lo + hi) * 0.5f, 1));
    const Vec3 e = (hi - lo) * 0.5f;
    // Absolute matrix columns give the half size of the upright box that encloses a turned piece.
    // Half sizes 2 and 1 in x and z, turned 45 degrees about y, reach about 2.12 along x.
    const Vec3 ex =
        glm::abs(Vec3(m[0])) * e.x + glm::abs(Vec3(m[1])) * e.y + glm::abs(Vec3(m[2])) * e.z;
    // The footprint's y components hold world z.
    out.push_back({{c.x - ex.x, c.z - ex.z}, {c.x + ex.x, c.z + ex.z}, c.y - ex.y});
  }
  return out;
}

std::shared_ptr<eng::MeshData> ShoreWater::BuildSheet(const std::vector<Footprint>& island) const {
  auto m = std::make_shared<eng::MeshData>();
  Vec2 centre(0);
  if (!island.empty()) {
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Footprint& f : island) {
      lo = glm::min(lo, f.min);
      hi = glm::max(hi, f.max);
    }
    centre = (lo + hi) * 0.5f;
  }
  // The sheet, in the object's space (its position gives the height; x and z are
  // kept in world units around the island).
  const Vec3 origin = transform().position();
  const int n = std::max(cells, 1);
  // The defaults give 90 / 72 = 1.25 units a cell and 73 x 73 vertices.
  const float step = extent / float(n);
  const Vec2 corner = centre - Vec2(extent * 0.5f);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const Vec2 p = corner + Vec2(float(i), float(j)) * step;
      // Only the position is taken off, so the sheet lands on these world points only if the
      // object is neither rotated nor scaled.
      m->positions.push_back(Vec3(p.x - origin.x, 0, p.y - origin.z));
      m->normals.push_back(Vec3(0, 1, 0));
      m->uvs.push_back(Vec2(float(i), float(j)) / float(n));
      m->colors.push_back(island.empty() ? deepColor : ColorAt(DistanceTo(island, p)));
    }
  // Vertices are stored row by row, n + 1 to a row, and the indices depend on that order.
  const auto at = [n](int i, int j) { return uint32_t(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Counter-clockwise seen from above.
      m->indices.insert(m->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      m->indices.insert(m->indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  // The surf: a flat frame round each footprint, a little above the sheet. Where
  // footprints meet, the frame lies under the island and is not seen.
  const float lift = 0.015f;
  for (const Footprint& f : island) {
    const Vec2 in0 = f.min - Vec2(0.05f), in1 = f.max + Vec2(0.05f);
    const Vec2 out0 = f.min - Vec2(surfWidth), out1 = f.max + Vec2(surfWidth);
    const Vec2 inner[4] = {{in0.x, in0.y}, {in1.x, in0.y}, {in1.x, in1.y}, {in0.x, in1.y}};
    const Vec2 outer[4] = {{out0.x, out0.y}, {out1.x, out0.y}, {out1.x, out1.y}, {out0.x, out1.y}};
    // Taken before this frame's vertices are added. They alternate inner and outer, so corner k
    // has its inner vertex at base + 2k and its outer one right after.
    const uint32_t base = uint32_t(m->positions.size());
    // White at the island's foot, fading into the shallows outwards.
    for (int k = 0; k < 4; ++k)
      for (int side = 0; side < 2; ++side) {
        const Vec2 p = side == 0 ? inner[k] : outer[k];
        m->positions.push_back(Vec3(p.x - origin.x, lift, p.y - origin.z));
        m->normals.push_back(Vec3(0, 1, 0));
        m->uvs.push_back(Vec2(0));
        m->colors.push_back(side == 0 ? surfColor : shallowColor);
      }
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t i0 = base + 2 * k, o0 = i0 + 1;
      // The modulo joins the last corner back to the first and closes the frame.
      const uint32_t i1 = base + 2 * ((k + 1) % 4), o1 = i1 + 1;
      m->indices.insert(m->indices.end(), {o0, i0, i1});
      m->indices.insert(m->indices.end(), {o0, i1, o1});
    }
  }
  // One submesh covers sheet and surf, so both share a material.
  m->subMeshes.push_back({0, uint32_t(m->indices.size())});
  return m;
}

void ShoreWater::Start() {
  const std::vector<Footprint> island = FindIsland();
  if (!island.empty()) {
    float foot = island[0].bottom;
    // The lowest piece sets the level: with a foot at -2 and wading 0.15, the water lies at -1.85.
    for (const Footprint& f : island) foot = std::min(foot, f.bottom);
    Vec3 p = transform().position();
    p.y = foot + wading;
    transform().SetPosition(p);
  }
  if (auto* filter = GetComponent<eng::MeshFilter>())
    filter->SetSharedMesh(BuildSheet(island), "sea");
}

namespace {
eng::TypeRegistration<ShoreWater> g_reg("ShoreWater", [](auto& t) {
  t.Field("extent", &ShoreWater::extent);
  t.Field("cells", &ShoreWater::cells);
  t.Field("shallowWidth", &ShoreWater::shallowWidth);
  t.Field("surfWidth", &ShoreWater::surfWidth);
  t.Field("wading", &ShoreWater::wading);
  t.Field("deepColor", &ShoreWater::deepColor);
  t.Field("shallowColor", &ShoreWater::shallowColor);
  t.Field("surfColor", &ShoreWater::surfColor);
});
}  // namespace

}  // namespace golf
