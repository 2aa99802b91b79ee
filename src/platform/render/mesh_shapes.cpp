/*
 * Generates simple solids and flat shapes as triangle meshes around the origin and makes them
 * available by name. Each shape function fills a Builder with vertices, normals, texture
 * coordinates and indices, then passes the mesh through Orient, which settles the winding from the
 * normals. Names such as builtin/box?x=2 go to Generate, which parses the parameters and calls the
 * matching shape function; static initialisation registers it with the mesh library.
 */
#include "platform/render/mesh_shapes.h"

#include <cmath>
#include <map>
#include <sstream>

#include "platform/core/log.h"

namespace eng::meshes {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  MeshData m;
  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // A flat quad a-b-c-d counter-clockwise seen from outside.
  void Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Outward for shapes around the origin; Orient() fixes the winding afterwards.
    Vec3 n = Normalized(glm::cross(b - a, c - a));
    // The corner sum is four times the face's centre, so this points the normal away from the
    // origin. A face whose plane passes through the origin gives 0 and is not decided here.
    if (glm::dot(n, a + b + c + d) < 0) n = -n;
    const uint32_t i0 = Vertex(a, n, {0, 0}), i1 = Vertex(b, n, {1, 0});
    const uint32_t i2 = Vertex(c, n, {1, 1}), i3 = Vertex(d, n, {0, 1});
    Tri(i0, i1, i2);
    Tri(i0, i2, i3);
  }
  void FlatTri(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = Normalized(glm::cross(b - a, c - a));
    Tri(Vertex(a, n, {0, 0}), Vertex(b, n, {1, 0}), Vertex(c, n, {0.5f, 1}));
  }
};

// Every mesh in the game is wound so that cross(b - a, c - a) points out of the
// surface (what MeshData::RecalculateNormals assumes). The generators give outward
// vertex normals; this turns each triangle to agree with them.
MeshData Orient(MeshData m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // Testing against the sum of the three normals also works for smooth shading, where they
    // differ. A triangle without area has a zero cross product and stays as it is.
    if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0)
      std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  return m;
}

}  // namespace

// Each face gets its own four corners, 24 vertices and 36 indices in all, because a shared corner
// could hold only one normal and the edges would shade round.
MeshData Box(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  const Vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                     {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  b.Face(p[0], p[1], p[2], p[3]);  // -Z
  b.Face(p[5], p[4], p[7], p[6]);  // +Z
  b.Face(p[4], p[0], p[3], p[7]);  // -X
  b.Face(p[1], p[5], p[6], p[2]);  // +X
  b.Face(p[3], p[2], p[6], p[7]);  // +Y
  b.Face(p[4], p[5], p[1], p[0]);  // -Y
  return Orient(std::move(b.m));
}

MeshData Wedge(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  // Bottom corners, and the two top corners over the high (+Z) end.
  const Vec3 a{-h.x, -h.y, -h.z}, c{h.x, -h.y, -h.z}, d{h.x, -h.y, h.z}, e{-h.x, -h.y, h.z};
  const Vec3 f{-h.x, h.y, h.z}, g{h.x, h.y, h.z};
  b.Face(e, d, g, f);  // back wall (+Z)
  b.Face(a, c, g, f);  // slope: a-c low edge, f-g high edge
  b.Face(e, a, c, d);  // bottom
  b.FlatTri(a, e, f);  // -X side
  b.FlatTri(c, g, d);  // +X side
  // Make every face point outwards by checking against the centroid.
  MeshData& m = b.m;
  // Centroid of the triangular cross-section: for size (2, 2, 2) it is (0, -1/3, 1/3). The origin
  // lies on the slope itself, so Face's test cannot choose that side, and FlatTri makes no test;
  // this inner point decides for every triangle.
  const Vec3 centre{0, -h.y / 3.f, h.z / 3.f};
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3& p0 = m.positions[m.indices[i]];
    const Vec3& p1 = m.positions[m.indices[i + 1]];
    const Vec3& p2 = m.positions[m.indices[i + 2]];
    const Vec3 n = glm::cross(p1 - p0, p2 - p0);
    if (glm::dot(n, (p0 + p1 + p2) / 3.f - centre) < 0)
      std::swap(m.indices[i + 1], m.indices[i + 2]);
    // Recomputed after the possible swap and written to all three corners. The two halves of a
    // quad share corners but lie in one plane, so the second write gives the same normal.
    const Vec3 fixed = Normalized(
        glm::cross(m.positions[m.indices[i + 1]] - p0, m.positions[m.indices[i + 2]] - p0));
    for (int k = 0; k < 3; ++k) m.normals[m.indices[i + size_t(k)]] = fixed;
  }
  return Orient(std::move(m));
}

// Rows run from the bottom pole to the top, and each has one extra vertex at the seam, where u
// must be both 0 and 1. With 24 segments and 16 rings that is 17 rows of 25, or 425 vertices.
MeshData Sphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    const float v = float(r) / float(rings);
    const float phi = v * kPi;  // 0 at the bottom pole
    for (int s = 0; s <= segments; ++s) {
      const float u = float(s) / float(segments);
      const float th = u * 2.f * kPi;
      const Vec3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
      b.Vertex(n * radius, n, {u, v});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t i0 = uint32_t(r * row + s), i1 = i0 + 1;
      const uint32_t i2 = i0 + uint32_t(row), i3 = i2 + 1;
      // At a pole the whole row sits on one point, so the first ring skips the triangle with two
      // corners on its lower row and the last ring the one with two on its upper row; both would
      // have no area.
      if (r > 0) b.Tri(i0, i2, i1);
      if (r < rings - 1) b.Tri(i1, i2, i3);
    }
  return Orient(std::move(b.m));
}

namespace {

// A ring of side vertices at height y, with normals tilted by slope.
void Tube(Builder& b, float r0, float y0, float r1, float y1, int segments) {
  // The normal leans by the radius lost per unit of height: a cone of radius 0.5 and height 1 has
  // slope 0.5, giving about 0.894 outwards and 0.447 up. The lower limit avoids dividing by a zero
  // height.
  const float slope = (r0 - r1) / std::max(1e-5f, y1 - y0);
  const uint32_t base = uint32_t(b.m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    const float u = float(s) / float(segments);
    const float th = u * 2.f * kPi;
    const Vec3 dir{std::cos(th), 0, std::sin(th)};
    const Vec3 n = Normalized(dir + Vec3(0, slope, 0));
    // Bottom and top vertices alternate, so the pair for step s starts at base + 2s, as the index
    // loop expects.
    b.Vertex(dir * r0 + Vec3(0, y0, 0), n, {u, 0});
    b.Vertex(dir * r1 + Vec3(0, y1, 0), n, {u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t i = base + uint32_t(s * 2);
    b.Tri(i, i + 1, i + 2);
    b.Tri(i + 2, i + 1, i + 3);
  }
}

// Adds its own rim vertices instead of using the tube's, so the edge between side and cap stays
// sharp.
void Disc(Builder& b, float r, float y, bool up, int segments) {
  const Vec3 n{0, up ? 1.f : -1.f, 0};
  const uint32_t c = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float th = float(s) / float(segments) * 2.f * kPi;
    b.Vertex({std::cos(th) * r, y, std::sin(th) * r}, n,
             {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t i = c + 1 + uint32_t(s);
    if (up)
      b.Tri(c, i + 1, i);
    else
      b.Tri(c, i, i + 1);
  }
}

}  // namespace

MeshData Cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b;
  Tube(b, radius, -height / 2, radius, height / 2, segments);
  Disc(b, radius, height / 2, true, segments);
  Disc(b, radius, -height / 2, false, segments);
  return Orient(std::move(b.m));
}

// The tube closes to a radius of 0 at the top, so there is no upper disc. The apex is still one
// vertex per step, each with the normal of its side.
MeshData Cone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b;
  Tube(b, radius, -height / 2, 0.f, height / 2, segments);
  Disc(b, radius, -height / 2, false, segments);
  return Orient(std::move(b.m));
}

MeshData Capsule(float radius, float height, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  // Height includes the caps: radius 0.5 and height 2 put the cap centres at -0.5 and 0.5. A
  // height below twice the radius gives 0, and the shape becomes a sphere of the given radius.
  const float half = std::max(0.f, height / 2 - radius);
  Builder b;
  // Latitude rows from the bottom pole to the top pole; the equator is doubled
  // to stretch the middle into a cylinder.
  const int rows = rings * 2 + 1;
  for (int r = 0; r <= rows; ++r) {
    // With 8 rings, rows 8 and 9 both map to k = 8, the equator, but at the lower and upper
    // offset; the band between them is the straight side.
    const int k = r <= rings ? r : r - 1;
    const float phi = float(k) / float(rings * 2) * kPi;
    const float yOff = r <= rings ? -half : half;
    for (int s = 0; s <= segments; ++s) {
      const float u = float(s) / float(segments);
      const float th = u * 2.f * kPi;
      const Vec3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
      b.Vertex(n * radius + Vec3(0, yOff, 0), n, {u, float(r) / float(rows)});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t i0 = uint32_t(r * row + s), i1 = i0 + 1;
      const uint32_t i2 = i0 + uint32_t(row), i3 = i2 + 1;
      if (r > 0) b.Tri(i0, i2, i1);
      if (r < rows - 1) b.Tri(i1, i2, i3);
    }
  return Orient(std::move(b.m));
}

MeshData TorusSegment(float radius, float tube, float arcDegrees, int segments, int sides) {
  segments = std::max(2, segments);
  sides = std::max(3, sides);
  arcDegrees = std::clamp(arcDegrees, 1.f, 360.f);
  // A full ring needs no end caps; its first and last cross-sections coincide but keep separate
  // vertices for u 0 and 1.
  const bool closed = arcDegrees >= 359.999f;
  const float arc = arcDegrees * kDeg2Rad;
  Builder b;
  for (int s = 0; s <= segments; ++s) {
    const float u = float(s) / float(segments);
    const float th = u * arc;
    const Vec3 dir{std::cos(th), 0, std::sin(th)};
    for (int k = 0; k <= sides; ++k) {
      const float v = float(k) / float(sides);
      const float ph = v * 2.f * kPi;
      const Vec3 n = dir * std::cos(ph) + Vec3(0, std::sin(ph), 0);
      b.Vertex(dir * radius + n * tube, n, {u, v});
    }
  }
  const int row = sides + 1;
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k < sides; ++k) {
      const uint32_t i0 = uint32_t(s * row + k), i1 = i0 + 1;
      const uint32_t i2 = i0 + uint32_t(row), i3 = i2 + 1;
      b.Tri(i0, i1, i2);
      b.Tri(i2, i1, i3);
    }
  if (!closed) {
    for (int end = 0; end < 2; ++end) {
      const float th = end == 0 ? 0.f : arc;
      const Vec3 dir{std::cos(th), 0, std::sin(th)};
      const Vec3 tangent{-std::sin(th), 0, std::cos(th)};
      // The tangent points along the increasing angle, so the start cap faces against it and the
      // end cap along it: at angle 0 the normal is -Z.
      const Vec3 n = end == 0 ? -tangent : tangent;
      const uint32_t c = b.Vertex(dir * radius, n, {0.5f, 0.5f});
      for (int k = 0; k <= sides; ++k) {
        const float ph = float(k) / float(sides) * 2.f * kPi;
        b.Vertex(dir * (radius + std::cos(ph) * tube) + Vec3(0, std::sin(ph) * tube, 0), n,
                 {0.5f + 0.5f * std::cos(ph), 0.5f + 0.5f * std::sin(ph)});
      }
      for (int k = 0; k < sides; ++k) {
        const uint32_t i = c + 1 + uint32_t(k);
        if (end == 0)
          b.Tri(c, i + 1, i);
        else
          b.Tri(c, i, i + 1);
      }
    }
  }
  return Orient(std::move(b.m));
}

MeshData Plane(const Vec2& size, int subdivisions) {
  subdivisions = std::clamp(subdivisions, 1, 256);
  Builder b;
  const int n = subdivisions;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float u = float(x) / float(n), v = float(z) / float(n);
      b.Vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const uint32_t i0 = uint32_t(z * (n + 1) + x), i1 = i0 + 1;
      const uint32_t i2 = i0 + uint32_t(n + 1), i3 = i2 + 1;
      b.Tri(i0, i2, i1);
      b.Tri(i1, i2, i3);
    }
  return Orient(std::move(b.m));
}

MeshData Quad(const Vec2& size) {
  Builder b;
  const float x = size.x / 2, y = size.y / 2;
  const Vec3 n{0, 0, -1};
  b.Vertex({-x, -y, 0}, n, {0, 0});
  b.Vertex({x, -y, 0}, n, {1, 0});
  b.Vertex({x, y, 0}, n, {1, 1});
  b.Vertex({-x, y, 0}, n, {0, 1});
  // As listed, these two triangles face +Z, against the normal; Orient swaps them to match -Z.
  b.Tri(0, 1, 2);
  b.Tri(0, 2, 3);
  return Orient(std::move(b.m));
}

// Gives one colour to each position present now, so call it once the geometry is complete.
void Paint(MeshData& mesh, const Color& color) {
  mesh.colors.assign(mesh.positions.size(), color);
  ++mesh.revision;
}

namespace {

// For builtin/box?x=2&y=3 the shape is box, with x 2, y 3 and z at its default of 1. When a key is
// repeated, the last number wins.
std::shared_ptr<MeshData> Generate(const std::string& name) {
  std::string shape = name.substr(8);  // after "builtin/"
  std::map<std::string, float> params;
  if (auto q = shape.find('?'); q != std::string::npos) {
    std::stringstream rest(shape.substr(q + 1));
    shape = shape.substr(0, q);
    std::string kv;
    while (std::getline(rest, kv, '&')) {
      const auto eq = kv.find('=');
      if (eq == std::string::npos) {
        Log::Warning("render", "mesh '", name, "': parameter '", kv, "' has no value");
        continue;
      }
      try {
        params[kv.substr(0, eq)] = std::stof(kv.substr(eq + 1));
      } catch (const std::exception&) {
        Log::Warning("render", "mesh '", name, "': parameter '", kv, "' is not a number");
      }
    }
  }
  // Removes each parameter it reads, so what is left at the end is unknown to the shape. Zero,
  // negative and non-finite values give the default; counts are then cut to whole numbers, so
  // segments=0.5 becomes 0 and Sphere raises it to 3.
  auto p = [&](const char* key, float def) {
    auto it = params.find(key);
    if (it == params.end()) return def;
    const float v = it->second;
    params.erase(it);
    return std::isfinite(v) && v > 0 ? v : def;
  };
  MeshData m;
  if (shape == "box")
    m = Box({p("x", 1), p("y", 1), p("z", 1)});
  else if (shape == "sphere")
    m = Sphere(p("radius", 0.5f), int(p("segments", 24)), int(p("rings", 16)));
  else if (shape == "cylinder")
    m = Cylinder(p("radius", 0.5f), p("height", 2), int(p("segments", 24)));
  else if (shape == "cone")
    m = Cone(p("radius", 0.5f), p("height", 1), int(p("segments", 24)));
  else if (shape == "capsule")
    m = Capsule(p("radius", 0.5f), p("height", 2), int(p("segments", 24)), int(p("rings", 8)));
  else if (shape == "torus")
    m = TorusSegment(p("radius", 0.5f), p("tube", 0.1f), p("arc", 360), int(p("segments", 32)),
                     int(p("sides", 12)));
  else if (shape == "wedge" || shape == "ramp")
    m = Wedge({p("x", 1), p("y", 1), p("z", 1)});
  else if (shape == "plane")
    m = Plane({p("x", 10), p("z", 10)}, int(p("subdivisions", 1)));
  else if (shape == "quad")
    m = Quad({p("x", 1), p("y", 1)});
  else {
    Log::Warning("render", "unknown built-in mesh '", name, "'");
    return nullptr;
  }
  for (auto& [k, v] : params)
    Log::Warning("render", "mesh '", name, "': unknown parameter '", k, "'");
  return std::make_shared<MeshData>(std::move(m));
}

}  // namespace

void RegisterBuiltins() {
  // The initialiser of a local static runs once, so repeated calls add the generator a single
  // time.
  static const bool registered = [] {
    MeshLibrary::AddGenerator("builtin/", &Generate);
    return true;
  }();
  (void)registered;
}

namespace {
struct AutoRegister {
  AutoRegister() { RegisterBuiltins(); }
} g_autoRegister;
}  // namespace

}  // namespace eng::meshes
