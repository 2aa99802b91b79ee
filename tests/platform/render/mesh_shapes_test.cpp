/*
 * Checks the geometry of the built-in meshes by computing with their triangles instead of drawing
 * them. A common helper tests that index, normal and UV arrays fit together and that winding
 * agrees with the normals; the tests add sizes, shape parameters, fallbacks for bad parameters,
 * and painting.
 */
#include "platform/render/mesh_shapes.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/mesh_data.h"

namespace {

using eng::Vec3;

// Every triangle of a closed convex shape around the origin must face away from
// its inside: that is the winding the renderer culls by and the normals agree.
void ExpectOutwardAndValid(const eng::MeshData& m, const Vec3& inside, bool convex = true) {
  // These assertions leave only this helper, not the calling test. They come first because the
  // loop below relies on complete triangles and on one normal per position.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    // Indices are checked before use, since indexing a vector does no range check itself.
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + size_t(k)], m.positions.size());
    const Vec3& a = m.positions[m.indices[i]];
    const Vec3& b = m.positions[m.indices[i + 1]];
    const Vec3& c = m.positions[m.indices[i + 2]];
    const Vec3 n = glm::cross(b - a, c - a);
    // The length of the cross product is twice the triangle's area. Near zero it has no usable
    // direction, so the tests below would mean nothing.
    if (glm::length(n) < 1e-7f) continue;  // pole slivers
    if (convex) {
      EXPECT_GT(glm::dot(n, (a + b + c) / 3.f - inside), 0.f) << "triangle " << i / 3;
    }
    // This holds for shapes with hollows too, where the test against an inside point does not: the
    // inner side of a ring faces its centre.
    EXPECT_GT(glm::dot(n, m.normals[m.indices[i]]), 0.f) << "triangle " << i / 3;
  }
}

TEST(MeshShapesTest, BuiltInShapesAreClosedOutwardAndSized) {
  struct Case {
    const char* name;
    Vec3 min, max;
    // Has to lie strictly inside the shape. The wedge's slope runs through the origin, where the
    // outward test would give 0, so its point is moved below the slope.
    Vec3 inside;
  };
  const Case cases[] = {
      {"builtin/box", Vec3(-0.5f), Vec3(0.5f), Vec3(0)},
      {"builtin/sphere", Vec3(-0.5f), Vec3(0.5f), Vec3(0)},
      {"builtin/cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Vec3(0)},
      {"builtin/cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, -0.3f, 0}},
      {"builtin/capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Vec3(0)},
      {"builtin/wedge", Vec3(-0.5f), Vec3(0.5f), {0, -0.3f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = eng::MeshLibrary::Get(c.name);
    ASSERT_TRUE(m);
    Vec3 lo, hi;
    m->Bounds(lo, hi);
    for (int k = 0; k < 3; ++k) {
      // The tolerance leaves room for round shapes built from flat facets, which may fall slightly
      // short of the true radius.
      EXPECT_NEAR(lo[k], c.min[k], 0.02f);
      EXPECT_NEAR(hi[k], c.max[k], 0.02f);
    }
    ExpectOutwardAndValid(*m, c.inside);
  }
}

TEST(MeshShapesTest, WedgeRisesAlongForwardAndFlatPiecesFaceTheirSide) {
  auto wedge = eng::MeshLibrary::Get("builtin/ramp");
  ASSERT_TRUE(wedge);
  for (const Vec3& p : wedge->positions)
    if (p.y > 0.4f) {
      EXPECT_GT(p.z, 0.4f);  // the high edge is at +Z
    }
  auto plane = eng::MeshLibrary::Get("builtin/plane");
  ASSERT_TRUE(plane);
  for (size_t i = 0; i < plane->indices.size(); i += 3) {
    const Vec3& a = plane->positions[plane->indices[i]];
    const Vec3 n = glm::cross(plane->positions[plane->indices[i + 1]] - a,
                              plane->positions[plane->indices[i + 2]] - a);
    EXPECT_GT(n.y, 0.f);
  }
  auto quad = eng::MeshLibrary::Get("builtin/quad");
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->triangleCount(), 2u);
}

TEST(MeshShapesTest, ParametersShapeTheMeshAndBadOnesKeepDefaults) {
  auto ring = eng::MeshLibrary::Get("builtin/torus?radius=2&tube=0.25&arc=90&segments=8&sides=6");
  ASSERT_TRUE(ring);
  Vec3 lo, hi;
  ring->Bounds(lo, hi);
  // The ring reaches as far as radius plus tube: 2 + 0.25 = 2.25.
  EXPECT_NEAR(hi.x, 2.25f, 1e-3f);
  EXPECT_NEAR(hi.z, 2.25f, 1e-3f);
  EXPECT_NEAR(lo.x, 0.f, 0.3f);  // a quarter ring: nothing on the negative side
  EXPECT_GT(lo.z, -0.3f);
  ExpectOutwardAndValid(*ring, Vec3(0), /*convex=*/false);
  ExpectOutwardAndValid(*eng::MeshLibrary::Get("builtin/torus"), Vec3(0), /*convex=*/false);

  eng::Log::ClearRecent();
  // Three mistakes in one name: a value that is no number, an unknown key and a key without a
  // value. Each is logged, and the sphere keeps its default radius of 0.5.
  auto odd = eng::MeshLibrary::Get("builtin/sphere?radius=abc&bogus=3&segments");
  ASSERT_TRUE(odd);
  odd->Bounds(lo, hi);
  EXPECT_NEAR(hi.y, 0.5f, 1e-3f);
  EXPECT_GE(eng::Log::Recent().size(), 3u);
  // A wrong parameter still gives a mesh, but an unknown shape gives null.
  EXPECT_EQ(eng::MeshLibrary::Get("builtin/teapot"), nullptr);
}

TEST(MeshShapesTest, PaintColoursEveryVertexAndBumpsTheRevision) {
  eng::MeshData m = eng::meshes::Box();
  const uint32_t before = m.revision;
  eng::meshes::Paint(m, eng::Color::Red());
  EXPECT_EQ(m.colors.size(), m.positions.size());
  // The revision has to grow with the change, so that a holder of the mesh can tell its data is no
  // longer the same.
  EXPECT_GT(m.revision, before);
}

}  // namespace
