/*
 * Generates the course's meshes from code: boxes, tubes, the cup tile, the flag and scenery. Each
 * shape feeds triangles to a MeshBuilder, which groups them into slots, one submesh each, and
 * Finish closes the last slot, bakes shading into the vertex colours and hands the mesh over. The
 * order of the slots is part of a shape's contract, because callers list their materials in that
 * order. Randomness comes from a seed alone, so a shape can be rebuilt identically.
 */
#include "course/course_meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace golf::meshes {

using eng::Vec2;

namespace {
constexpr float kPi = 3.14159265358979f;

// Small deterministic noise so props built from the same seed look the same.
float Noise(unsigned seed, unsigned i) {
  // The arithmetic has to stay unsigned: these products overflow and are meant to wrap, which
  // would be undefined for signed integers. The low 16 bits give the result, with both 0 and 1
  // possible.
  unsigned h = seed * 747796405u + i * 2891336453u + 12345u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return float(h & 0xffffu) / 65535.f;  // 0..1
}

// Angles run like compass angles on the grid: 0 points to +Z and a quarter turn to +X.
Vec3 Ring(float angle, float radius, float y) {
  return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}
}  // namespace

// A slot opened and left without triangles still becomes a submesh with zero indices, so the slots
// after it keep their numbers.
void MeshBuilder::BeginSlot() {
  CloseSlot();
  open_ = true;
  slotStart_ = uint32_t(mesh_.indices.size());
}

void MeshBuilder::CloseSlot() {
  // With no slot open there is nothing to record, so BeginSlot and Finish can call this without
  // checking first.
  if (!open_) return;
  mesh_.subMeshes.push_back({slotStart_, uint32_t(mesh_.indices.size()) - slotStart_});
  open_ = false;
}

// Returns the number to pass to Index. Tube shares vertices between triangles this way to get
// smooth normals, while Tri adds three of its own for flat faces.
uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n, Vec2 uv) {
  mesh_.positions.push_back(p);
  mesh_.normals.push_back(n);
  mesh_.uvs.push_back(uv);
  return uint32_t(mesh_.positions.size() - 1);
}

void MeshBuilder::Index(uint32_t a, uint32_t b, uint32_t c) {
  if (!open_) BeginSlot();
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::Tri(const Vec3& a, const Vec3& b, const Vec3& c) {
  // The order of the corners decides the facing: seen from the front they run counter-clockwise.
  const Vec3 n = eng::Normalized(glm::cross(b - a, c - a));
  // Planar projection for texture coordinates: good enough for flat colours and
  // tiling noise textures.
  auto uv = [&](const Vec3& p) {
    // Faces within about 45 degrees of level are projected from above, the others from the side
    // they face most. The coordinates are lengths, not fractions, so a texture keeps its scale on
    // pieces of any size.
    if (std::fabs(n.y) > 0.7f) return Vec2(p.x, p.z);
    if (std::fabs(n.x) > std::fabs(n.z)) return Vec2(p.z, p.y);
    return Vec2(p.x, p.y);
  };
  const uint32_t i = Vertex(a, n, uv(a));
  Vertex(b, n, uv(b));
  Vertex(c, n, uv(c));
  Index(i, i + 1, i + 2);
}

// Splits along the diagonal from a to c, so corners that are not in one plane fold there. It emits
// six vertices rather than four, and StripedTop counts on that for its colours.
void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  Tri(a, b, c);
  Tri(a, c, d);
}

namespace {

// Light baked into the vertices, so it costs nothing per pixel: faces darken
// towards the bottom of the piece (the ground's shade where a block, a rail or a
// stump meets it, which also seats its shadow), upward faces catch a little more
// sky than the flat colour, and downward faces stay in the shade.
void BakeShade(MeshData& m) {
  // The search for the lowest point starts from the first vertex, so an empty mesh has to leave
  // here.
  if (m.positions.empty()) return;
  float low = m.positions[0].y;
  for (const Vec3& p : m.positions) low = std::min(low, p.y);
  m.colors.resize(m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const float n = i < m.normals.size() ? m.normals[i].y : 0.f;
    // Within the lowest 40 cm of the piece, from 0.7 at its foot to 1.
    const float rise = std::clamp((m.positions[i].y - low) / 0.4f, 0.f, 1.f);
    // The curve rises fast and levels off: 20 cm above the foot, rise is 0.5 and the shade 0.7 +
    // 0.3 * 0.75 = 0.925.
    float shade = 0.7f + 0.3f * rise * (2.f - rise);
    if (n > 0.7f)
      shade = std::max(shade, 0.97f);
    else if (n < -0.7f)
      shade = 0.72f;
    m.colors[i] = eng::Color(shade, shade, shade, 1.f);
  }
}

}  // namespace

// Shading waits until here because it needs the lowest point of the whole piece. The mesh is moved
// out, so a builder is good for one Finish only.
std::shared_ptr<MeshData> MeshBuilder::Finish() {
  CloseSlot();
  BakeShade(mesh_);
  ++mesh_.revision;
  return std::make_shared<MeshData>(std::move(mesh_));
}

// Centred on the origin. The top is alone in the first slot and the other five faces share the
// second; StripedTop relies on this to cut the top off.
std::shared_ptr<MeshData> Box(const Vec3& size) {
  const Vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
  MeshBuilder b;
  b.BeginSlot();
  b.Quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));  // top, normal +Y
  b.BeginSlot();
  b.Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // bottom
  b.Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // +Z
  b.Quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));  // -Z
  b.Quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));      // +X
  b.Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // -X
  return b.Finish();
}

namespace {
// The base is the centre of the foot, and the foot itself stays open. With capSlot the top disc
// goes into a new slot for a second material; otherwise it stays in the caller's slot.
void CylinderInto(MeshBuilder& b, const Vec3& base, float radius, float height, int segments,
                  bool capSlot) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * float(i) / float(segments);
    const float a1 = 2 * kPi * float(i + 1) / float(segments);
    const Vec3 p0 = base + Ring(a0, radius, 0), p1 = base + Ring(a1, radius, 0);
    const Vec3 q0 = p0 + Vec3(0, height, 0), q1 = p1 + Vec3(0, height, 0);
    b.Quad(p1, p0, q0, q1);
  }
  if (capSlot) b.BeginSlot();
  const Vec3 top = base + Vec3(0, height, 0);
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * float(i) / float(segments);
    const float a1 = 2 * kPi * float(i + 1) / float(segments);
    b.Tri(top, top + Ring(a0, radius, 0), top + Ring(a1, radius, 0));
  }
}

void ConeInto(MeshBuilder& b, const Vec3& base, float radius, float height, int segments,
              float twist) {
  const Vec3 tip = base + Vec3(0, height, 0);
  for (int i = 0; i < segments; ++i) {
    const float a0 = twist + 2 * kPi * float(i) / float(segments);
    const float a1 = twist + 2 * kPi * float(i + 1) / float(segments);
    b.Tri(base + Ring(a1, radius, 0), base + Ring(a0, radius, 0), tip);
    b.Tri(base, base + Ring(a0, radius, 0), base + Ring(a1, radius, 0));
  }
}
}  // namespace

std::shared_ptr<MeshData> Cylinder(float radius, float height, int segments) {
  MeshBuilder b;
  b.BeginSlot();
  CylinderInto(b, Vec3(0), radius, height, segments, true);
  return b.Finish();
}

// The line needs at least two distinct points, as directions come from neighbouring points. r is
// the inner radius, so the wall grows outwards and the bore stays the same. Drawn tubes have the
// outside and rims in the first slot and the inside in the second; a collider gets the inside
// alone.
std::shared_ptr<MeshData> Tube(const std::vector<Vec3>& line, float r, float wall,
                               bool colliderOnly) {
  constexpr int kSides = 16;
  const size_t n = line.size();
  // Frames carried along the line so the rings do not twist.
  std::vector<Vec3> tangents(n), normals(n), binormals(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = line[i == 0 ? 0 : i - 1];
    const Vec3 c = line[i + 1 < n ? i + 1 : n - 1];
    tangents[i] = eng::Normalized(c - a);
  }
  // The start normal is the part of a reference axis at right angles to the line. For a steep
  // start that axis is X, because a vertical line is parallel to Y and the cross product would
  // vanish.
  Vec3 ref = std::fabs(tangents[0].y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  normals[0] = eng::Normalized(glm::cross(glm::cross(tangents[0], ref), tangents[0]));
  for (size_t i = 1; i < n; ++i) {
    // Removes from the previous normal whatever points along the new tangent, which turns the
    // frame as little as possible. A bend of 90 degrees within one step could leave nothing to
    // normalize.
    Vec3 nn = normals[i - 1] - tangents[i] * glm::dot(normals[i - 1], tangents[i]);
    normals[i] = eng::Normalized(nn);
  }
  for (size_t i = 0; i < n; ++i) binormals[i] = glm::cross(tangents[i], normals[i]);

  auto ringPoint = [&](size_t i, int k, float radius) {
    const float a = 2 * kPi * float(k) / float(kSides);
    return line[i] + (normals[i] * std::cos(a) + binormals[i] * std::sin(a)) * radius;
  };
  auto ringNormal = [&](size_t i, int k) {
    const float a = 2 * kPi * float(k) / float(kSides);
    return normals[i] * std::cos(a) + binormals[i] * std::sin(a);
  };
  MeshBuilder b;
  auto surface = [&](float radius, bool inward) {
    std::vector<uint32_t> idx;
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) along += glm::length(line[i] - line[i - 1]);
      // Each ring has 17 vertices for 16 sides. The last repeats the first one's position with a
      // texture coordinate of 1, so the texture does not run backwards across the last side.
      for (int k = 0; k <= kSides; ++k) {
        const Vec3 nrm = ringNormal(i, k % kSides);
        idx.push_back(b.Vertex(ringPoint(i, k % kSides, radius), inward ? -nrm : nrm,
                               Vec2(float(k) / kSides, along)));
      }
    }
    // Positions are looked up through idx because the outer surface, rims and inner surface share
    // one builder, so the second surface's vertices do not start at 0.
    const uint32_t row = kSides + 1;
    for (size_t i = 0; i + 1 < n; ++i) {
      for (int k = 0; k < kSides; ++k) {
        const uint32_t a = idx[i * row + uint32_t(k)], c = idx[(i + 1) * row + uint32_t(k)];
        const uint32_t a1 = idx[i * row + uint32_t(k) + 1],
                       c1 = idx[(i + 1) * row + uint32_t(k) + 1];
        if (inward) {
          b.Index(a, a1, c);
          b.Index(a1, c1, c);
        } else {
          b.Index(a, c, a1);
          b.Index(a1, c, c1);
        }
      }
    }
  };
  if (colliderOnly) {
    b.BeginSlot();
    surface(r, true);
    return b.Finish();
  }
  b.BeginSlot();
  surface(r + wall, false);
  for (size_t end : {size_t(0), n - 1}) {  // rims at both mouths
    for (int k = 0; k < kSides; ++k) {
      const Vec3 i0 = ringPoint(end, k, r), i1 = ringPoint(end, (k + 1) % kSides, r);
      const Vec3 o0 = ringPoint(end, k, r + wall), o1 = ringPoint(end, (k + 1) % kSides, r + wall);
      if (end == 0)
        b.Quad(i0, o0, o1, i1);
      else
        b.Quad(i0, i1, o1, o0);
    }
  }
  b.BeginSlot();
  surface(r, true);
  return b.Finish();
}

// A square tile at y = 0 with a round hole, and the cup below it down to -depth. The radius must
// stay under half the tile.
std::shared_ptr<MeshData> CupTile(float tile, float radius, float depth) {
  constexpr int kSeg = 16;
  const float half = tile * 0.5f;
  MeshBuilder b;
  b.BeginSlot();
  for (int i = 0; i < kSeg; ++i) {
    const float a0 = 2 * kPi * float(i) / kSeg, a1 = 2 * kPi * float(i + 1) / kSeg;
    auto outer = [&](float a) {
      const float sx = std::sin(a), cz = std::cos(a);
      // Stretches the direction until it meets the edge of the square: at 45 degrees on a tile of
      // 1, t is about 0.707 and the point is (0.5, 0.5). The corners are hit only because 16
      // segments put a vertex on every 45 degrees; a count not divisible by 8 would cut them off.
      const float t = half / std::max(std::fabs(sx), std::fabs(cz));
      return Vec3(sx * t, 0, cz * t);
    };
    b.Quad(Ring(a0, radius, 0), outer(a0), outer(a1), Ring(a1, radius, 0));
  }
  b.BeginSlot();
  for (int i = 0; i < kSeg; ++i) {
    const float a0 = 2 * kPi * float(i) / kSeg, a1 = 2 * kPi * float(i + 1) / kSeg;
    // Liner, seen from inside the cup.
    b.Quad(Ring(a0, radius, 0), Ring(a1, radius, 0), Ring(a1, radius, -depth),
           Ring(a0, radius, -depth));
    b.Tri(Vec3(0, -depth, 0), Ring(a0, radius, -depth), Ring(a1, radius, -depth));
  }
  return b.Finish();
}

std::shared_ptr<MeshData> Flag(float height) {
  MeshBuilder b;
  b.BeginSlot();
  CylinderInto(b, Vec3(0), 0.025f, height, 6, false);
  b.BeginSlot();
  const Vec3 top(0, height - 0.02f, 0), low(0, height - 0.36f, 0), tip(0.5f, height - 0.19f, 0.02f);
  // The cloth is a single triangle without thickness, so it is added once for each side to be
  // visible from both.
  b.Tri(top, low, tip);
  b.Tri(top, tip, low);
  return b.Finish();
}

// A rough ellipsoid of four bands with seven points to a ring. Jitter scales each point's distance
// from the centre: 0.15 gives factors from 0.85 to 1.15.
void Blob(MeshBuilder& b, const Vec3& c, const Vec3& radii, unsigned seed, float jitter) {
  constexpr int kLat = 4, kLon = 7;
  std::vector<Vec3> pts;
  for (int la = 0; la <= kLat; ++la) {
    const float phi = kPi * float(la) / kLat;
    for (int lo = 0; lo < kLon; ++lo) {
      const float th = 2 * kPi * (float(lo) + (la % 2) * 0.5f) / kLon;
      float k = 1.f + jitter * (Noise(seed, unsigned(la * 31 + lo)) - 0.5f) * 2.f;
      // All seven points of a pole must coincide, or the surface would split open there.
      if (la == 0 || la == kLat) k = 1.f;
      pts.push_back(c + Vec3(std::sin(phi) * std::sin(th) * radii.x * k,
                             std::cos(phi) * radii.y * k,
                             std::sin(phi) * std::cos(th) * radii.z * k));
    }
  }
  // Wraps the position around the ring in both directions; adding kLon keeps negative values
  // valid, so -1 becomes 6.
  auto P = [&](int la, int lo) { return pts[size_t(la * kLon + ((lo % kLon) + kLon) % kLon)]; };
  for (int la = 0; la < kLat; ++la) {
    for (int lo = 0; lo < kLon; ++lo) {
      // Odd rows are shifted by half a step: alternate the diagonal to follow it.
      const int s = la % 2;
      const Vec3 a = P(la, lo), b1 = P(la, lo + 1), c1 = P(la + 1, lo + 1 - s),
                 d = P(la + 1, lo - s);
      // In the top band a and b1 are both the pole, so this triangle would have no area.
      if (la > 0) b.Tri(a, d, b1);
      if (la + 1 < kLat)
        b.Tri(b1, d, c1);
      else
        b.Tri(b1, d, c1);
    }
  }
}

std::shared_ptr<MeshData> Tree(unsigned seed) {
  MeshBuilder b;
  b.BeginSlot();
  CylinderInto(b, Vec3(0), 0.09f, 0.9f, 6, false);
  b.BeginSlot();
  // The size varies from 0.85 to 1.15. Even the smallest crown reaches down to 0.775, so the
  // trunk's end at 0.9 stays hidden in it. The second blob uses another seed, or both would have
  // the same bumps.
  const float s = 0.85f + 0.3f * Noise(seed, 1);
  Blob(b, Vec3(0, 1.2f, 0), Vec3(0.55f, 0.5f, 0.55f) * s, seed, 0.15f);
  Blob(b, Vec3(0.25f, 0.95f, 0.1f), Vec3(0.35f) * s, seed + 7, 0.15f);
  return b.Finish();
}

std::shared_ptr<MeshData> Pine(unsigned seed) {
  MeshBuilder b;
  b.BeginSlot();
  CylinderInto(b, Vec3(0), 0.07f, 0.5f, 6, false);
  b.BeginSlot();
  const float s = 0.85f + 0.3f * Noise(seed, 2);
  // The lowest cone starts at a fixed 0.35, because the trunk is 0.5 high at any scale. The tiers
  // are twisted against each other so that their edges do not line up.
  ConeInto(b, Vec3(0, 0.35f, 0), 0.55f * s, 0.8f * s, 7, 0.f);
  ConeInto(b, Vec3(0, 0.75f * s, 0), 0.42f * s, 0.7f * s, 7, 0.3f);
  ConeInto(b, Vec3(0, 1.1f * s, 0), 0.3f * s, 0.6f * s, 7, 0.6f);
  return b.Finish();
}

std::shared_ptr<MeshData> Bush(unsigned seed) {
  MeshBuilder b;
  b.BeginSlot();
  Blob(b, Vec3(0, 0.2f, 0), Vec3(0.35f, 0.28f, 0.35f), seed, 0.2f);
  Blob(b, Vec3(0.28f, 0.15f, 0.1f), Vec3(0.22f), seed + 3, 0.2f);
  Blob(b, Vec3(-0.2f, 0.14f, 0.18f), Vec3(0.2f), seed + 5, 0.2f);
  return b.Finish();
}

std::shared_ptr<MeshData> Rock(unsigned seed) {
  MeshBuilder b;
  b.BeginSlot();
  // The centre lies lower than the vertical radius, so the underside sinks to -0.14 and no gap
  // shows at the ground.
  Blob(b, Vec3(0, 0.12f, 0), Vec3(0.4f, 0.26f, 0.32f), seed, 0.3f);
  return b.Finish();
}

std::shared_ptr<MeshData> Flowers(unsigned seed) {
  MeshBuilder b;
  b.BeginSlot();
  std::vector<Vec3> heads;
  for (unsigned i = 0; i < 5; ++i) {
    // Every stem draws three numbers of its own, for x, z and height: stem 2 uses 6, 7 and 8.
    const Vec3 base((Noise(seed, i * 3) - 0.5f) * 0.6f, 0, (Noise(seed, i * 3 + 1) - 0.5f) * 0.6f);
    const float h = 0.18f + 0.12f * Noise(seed, i * 3 + 2);
    CylinderInto(b, base, 0.015f, h, 4, false);
    // The heads have to wait until all stems are done, because a slot is one unbroken run of
    // indices.
    heads.push_back(base + Vec3(0, h, 0));
  }
  b.BeginSlot();
  for (size_t i = 0; i < heads.size(); ++i)
    Blob(b, heads[i], Vec3(0.06f), seed + unsigned(i), 0.1f);
  return b.Finish();
}

std::shared_ptr<MeshData> Fence(float length) {
  MeshBuilder b;
  // Posts stand at most 0.8 apart: a length of 2 gives 4 posts, about 0.67 apart. The minimum of
  // two also keeps the division by posts - 1 valid.
  const int posts = std::max(2, int(std::ceil(length / 0.8f)) + 1);
  auto box = [&](const Vec3& c, const Vec3& size) {
    auto m = Box(size);
    // Box has already shaded each part as if it stood on the ground alone; Finish overwrites that
    // with shading for the whole fence.
    b.data().Append(*m, glm::translate(eng::Mat4(1), c));
  };
  b.BeginSlot();  // one slot, wood; Append() adds to the open slot
  for (int i = 0; i < posts; ++i)
    box(Vec3(length * float(i) / float(posts - 1), 0.25f, 0), Vec3(0.08f, 0.5f, 0.08f));
  box(Vec3(length * 0.5f, 0.36f, 0), Vec3(length, 0.05f, 0.04f));
  box(Vec3(length * 0.5f, 0.18f, 0), Vec3(length, 0.05f, 0.04f));
  return b.Finish();
}

std::shared_ptr<MeshData> Lamp() {
  MeshBuilder b;
  b.BeginSlot();
  CylinderInto(b, Vec3(0), 0.04f, 1.1f, 6, false);
  b.BeginSlot();
  // With a jitter of 0 the seed has no effect, so all lamps are alike.
  Blob(b, Vec3(0, 1.18f, 0), Vec3(0.12f), 3, 0.f);
  return b.Finish();
}

}  // namespace golf::meshes
