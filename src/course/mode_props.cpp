/*
 * Scenery meshes are built on demand and shared through the mesh library under a key of kind, mode
 * and variant. `ShapeFor` picks the geometry and a colour role for each slot, then `PaletteMesh`
 * turns those roles into texture coordinates, so one material can colour the whole piece.
 * `ModeProp` asks for its mesh when it awakes and hands the library name to its mesh filter.
 */
#include "course/mode_props.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "course/course_meshes.h"
#include "course/mode_set_up.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/render/renderer.h"

namespace golf {

namespace {
struct RegisterNames {
  RegisterNames() {
    using K = SceneryKind;
    eng::EnumNames<K>::names = {{K::Tree, "Tree"},
                                {K::Pine, "Pine"},
                                {K::Bush, "Bush"},
                                {K::Rock, "Rock"},
                                {K::Flowers, "Flowers"}};
  }
} registerNames;

eng::TypeRegistration<ModeProp> reg("ModeProp", [](auto& t) {
  t.Field("kind", &ModeProp::kind);
  t.Field("variant", &ModeProp::variant);
});

using eng::Vec3;
using meshes::MeshBuilder;
constexpr float kTau = 6.2831853f;

// A repeatable hash giving 0 to 1 inclusive: the same seed and index always produce the same
// value, so a variant keeps its shape. The unsigned arithmetic wraps by design of the type, and
// only the low 16 bits are used.
float Noise(unsigned seed, unsigned i) {
  unsigned h = seed * 374761393u + i * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// A palm: a leaning, tapering trunk in rings, then drooping fronds. Slots: trunk, fronds.
std::shared_ptr<eng::MeshData> Palm(unsigned seed) {
  MeshBuilder b;
  b.BeginSlot();
  const int rings = 6, sides = 6;
  const float height = 1.5f + 0.3f * Noise(seed, 1);
  const float lean = 0.25f + 0.2f * Noise(seed, 2);
  const float heading = kTau * Noise(seed, 3);
  const Vec3 leanDir(std::cos(heading), 0, std::sin(heading));
  // The sideways offset grows with the square of the height, so the trunk curves: halfway up it
  // has moved only a quarter of `lean`.
  auto centre = [&](float t) { return Vec3(0, height * t, 0) + leanDir * (lean * t * t); };
  for (int i = 0; i < rings; ++i) {
    const float t0 = float(i) / rings, t1 = float(i + 1) / rings;
    const float r0 = 0.085f - 0.035f * t0, r1 = 0.085f - 0.035f * t1;
    const Vec3 c0 = centre(t0), c1 = centre(t1);
    for (int s = 0; s < sides; ++s) {
      const float a0 = kTau * s / sides, a1 = kTau * (s + 1) / sides;
      const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
      // Each ring a little wider at its foot: the trunk reads as stacked segments.
      b.Quad(c0 + d0 * r0 * 1.15f, c0 + d1 * r0 * 1.15f, c1 + d1 * r1, c1 + d0 * r1);
    }
  }
  b.BeginSlot();
  const Vec3 top = centre(1.f);
  const int fronds = 7;
  for (int f = 0; f < fronds; ++f) {
    // Fronds sit a seventh of a turn apart, and the jitter is at most 0.3 of that gap, so they
    // cannot change places. The noise indices from 10 and from 20 stay clear of each other and of
    // the trunk's 1 to 3.
    const float a = kTau * (f + 0.3f * Noise(seed, 10 + f)) / fronds;
    const Vec3 out(std::cos(a), 0, std::sin(a));
    const Vec3 side(-out.z, 0, out.x);
    const float len = 0.75f + 0.2f * Noise(seed, 20 + f);
    // The middle is lifted 0.12 above the crown and the tip falls 0.3 below it, which makes the
    // arch.
    const Vec3 mid = top + out * (len * 0.5f) + Vec3(0, 0.12f, 0);
    const Vec3 tip = top + out * len + Vec3(0, -0.3f, 0);
    const float w = 0.17f;
    // Both faces, so a frond seen from below is not hollow.
    b.Tri(top, mid + side * w, mid);
    b.Tri(top, mid, mid - side * w);
    b.Tri(mid, mid + side * w, tip);
    b.Tri(mid, tip, mid - side * w);
    b.Tri(top, mid, mid + side * w);
    b.Tri(top, mid - side * w, mid);
    b.Tri(mid, tip, mid + side * w);
    b.Tri(mid, mid - side * w, tip);
  }
  return b.Finish();
}

// `slotRoles` follows the order of the mesh's sub-meshes and must hold at least one role, because
// `PaletteMesh` falls back on the last one.
struct Shape {
  std::shared_ptr<eng::MeshData> mesh;
  std::vector<PaletteRole> slotRoles;
  bool snowCaps = false;     // upward faces of every slot take the cap colour
  bool foliageTops = false;  // upward faces of foliage take the cap colour
};

Shape ShapeFor(SceneryKind kind, int mode, unsigned seed) {
  const bool desert = mode == 1, snow = mode == 2;
  using R = PaletteRole;
  switch (kind) {
    case SceneryKind::Tree:
      if (desert) return {Palm(seed), {R::Trunk, R::FoliageLight}, false, true};
      if (snow) return {meshes::Pine(seed), {R::Trunk, R::FoliageDark}, true, false};
      return {meshes::Tree(seed), {R::Trunk, R::FoliageLight}, false, true};
    case SceneryKind::Pine:
      // The offset seed gives a different palm from the one a Tree with the same variant gets in
      // the desert.
      if (desert) return {Palm(seed + 101), {R::Trunk, R::FoliageLight}, false, true};
      return {meshes::Pine(seed), {R::Trunk, R::FoliageDark}, snow, !snow};
    case SceneryKind::Bush:
      return {meshes::Bush(seed), {R::FoliageLight}, snow, !snow};
    case SceneryKind::Rock:
      return {meshes::Rock(seed), {R::Rock}, snow, false};
    case SceneryKind::Flowers:
      return {meshes::Flowers(seed), {R::Stem, R::Accent}, false, false};
  }
  return {meshes::Rock(seed), {R::Rock}, false, false};
}

// One sub-mesh, every vertex pointing at its role's colour in the palette.
std::shared_ptr<eng::MeshData> PaletteMesh(const Shape& shape) {
  auto out = std::make_shared<eng::MeshData>(*shape.mesh);
  const eng::MeshData& m = *shape.mesh;
  // Vertices that no index refers to keep this colour.
  out->uvs.assign(m.positions.size(), PaletteUV(PaletteRole::Ground));
  std::vector<eng::MeshData::SubMesh> ranges = m.subMeshes;
  // A mesh without sub-meshes is treated as one range over all its indices, taking the first role.
  if (ranges.empty()) ranges.push_back({0, uint32_t(m.indices.size())});
  for (size_t s = 0; s < ranges.size(); ++s) {
    // Slots beyond the list reuse its last role: with two roles, a third slot takes the second.
    const PaletteRole role = shape.slotRoles[std::min(s, shape.slotRoles.size() - 1)];
    const bool foliage = role == PaletteRole::FoliageLight || role == PaletteRole::FoliageDark;
    const bool caps = shape.snowCaps || (shape.foliageTops && foliage);
    for (uint32_t i = ranges[s].firstIndex; i < ranges[s].firstIndex + ranges[s].indexCount; ++i) {
      const uint32_t v = m.indices[i];
      // For unit normals, 0.6 accepts faces tilted up to about 53 degrees from level. The size
      // check leaves meshes lacking normals without caps.
      const bool up = caps && v < m.normals.size() && m.normals[v].y > 0.6f;
      // Colour is stored per vertex, so a vertex shared by two slots ends up with the later slot's
      // colour.
      out->uvs[v] = PaletteUV(up ? PaletteRole::Cap : role);
    }
  }
  // The roles now live in the texture coordinates, so the slot divisions can go and the mesh draws
  // as one piece.
  out->subMeshes.clear();
  return out;
}
}  // namespace

eng::Vec2 PaletteUV(PaletteRole role) {
  // The halves aim at the middle of a cell, away from neighbouring colours. Accent, column 5,
  // gives u = 5.5 / 8 = 0.6875, and v is 1 - 0.5 / 6, about 0.917.
  return {(float(int(role)) + 0.5f) / kPaletteRoles, 1.f - 0.5f / kPaletteSchemes};
}

std::string SceneryMesh(SceneryKind kind, int mode, unsigned variant) {
  // Done before the key is made, so an unlisted mode shares the forest's entry instead of storing
  // a duplicate.
  if (mode < 0 || mode > 2) mode = 0;
  char key[64];
  // A snow Pine of variant 3 becomes "scenery/1 2 3"; the spaces keep neighbouring numbers from
  // running together.
  std::snprintf(key, sizeof key, "scenery/%d %d %u", int(kind), mode, variant);
  if (!eng::MeshLibrary::Get(key))
    eng::MeshLibrary::Add(key, PaletteMesh(ShapeFor(kind, mode, variant)));
  return key;
}

// The mode is read once, here, so it must be settled before the object awakes. A negative
// `variant` wraps to a large unsigned number, which still works as a seed.
void ModeProp::Awake() {
  if (auto* filter = gameObject().GetComponent<eng::MeshFilter>())
    filter->SetMesh(SceneryMesh(kind, ModeSetUp::DressedMode(), unsigned(variant)));
}

}  // namespace golf
