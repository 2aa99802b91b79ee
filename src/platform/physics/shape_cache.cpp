// Shapes shared between worlds: one Bullet shape per kind and world size, kept
// while any collider uses it. A course copied into a local scene reuses the main
// world's shapes (and a triangle mesh's tree is built once per mesh).

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace eng::physics_detail {

namespace {

// Holds weak pointers, so the cache never keeps a shape alive by itself; a shape lasts as long as
// some user holds its shared pointer.
std::unordered_map<std::string, std::weak_ptr<btCollisionShape>>& Cache() {
  static std::unordered_map<std::string, std::weak_ptr<btCollisionShape>> cache;
  return cache;
}

// Writes floats with %a, which is exact, so two sizes that differ in the last bit get different
// keys where rounded decimals could merge them. For mesh shapes the address and revision are
// added, so an edited mesh with a new revision no longer finds its old shape.
std::string Key(const char* kind, std::initializer_list<float> values, const void* p = nullptr,
                uint32_t rev = 0) {
  std::string k = kind;
  char buf[32];
  for (float v : values) {
    std::snprintf(buf, sizeof buf, ":%a", double(v));
    k += buf;
  }
  if (p) {
    std::snprintf(buf, sizeof buf, ":%p:%u", p, rev);
    k += buf;
  }
  return k;
}

// Calls make just when the key is absent or its shape has expired, and then overwrites the old
// entry. Expired entries are swept out once the map passes 4096, which bounds the leftovers
// without a sweep on every miss.
template <class Make>
std::shared_ptr<btCollisionShape> Cached(const std::string& key, Make make) {
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end())
    if (auto s = it->second.lock()) return s;
  std::shared_ptr<btCollisionShape> s = make();
  cache[key] = s;
  if (cache.size() > 4096) std::erase_if(cache, [](auto& kv) { return kv.second.expired(); });
  return s;
}

// The triangle data and tree of one mesh, shared by every scaled use of it.
struct MeshBase {
  // Lets BaseFor tell this mesh from a later one at the same address, without keeping the mesh
  // data alive.
  std::weak_ptr<MeshData> source;
  // The Bullet array points straight into these two vectors, so they must not change size once it
  // is filled. Members are destroyed in reverse order: the shape first, then the array, then the
  // data they read.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Finds or builds the tree for one mesh revision. An address can be reused after a mesh is freed,
// so a key match counts only if the stored source is still this very mesh.
std::shared_ptr<MeshBase> BaseFor(const std::shared_ptr<MeshData>& mesh) {
  static std::unordered_map<std::string, std::weak_ptr<MeshBase>> bases;
  std::string key = Key("meshbase", {}, mesh.get(), mesh->revision);
  if (auto it = bases.find(key); it != bases.end())
    if (auto b = it->second.lock(); b && b->source.lock() == mesh) return b;
  auto b = std::make_shared<MeshBase>();
  b->source = mesh;
  for (const Vec3& v : mesh->positions) {
    b->vertices.push_back(v.x);
    b->vertices.push_back(v.y);
    b->vertices.push_back(v.z);
  }
  for (uint32_t i : mesh->indices) b->indices.push_back(int(i));
  btIndexedMesh im;
  // Integer division ignores an incomplete last triangle: 7 indices give 2 triangles.
  im.m_numTriangles = int(b->indices.size() / 3);
  im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(b->indices.data());
  im.m_triangleIndexStride = 3 * sizeof(int);
  im.m_numVertices = int(mesh->positions.size());
  im.m_vertexBase = reinterpret_cast<const unsigned char*>(b->vertices.data());
  im.m_vertexStride = 3 * sizeof(btScalar);
  im.m_indexType = PHY_INTEGER;
  im.m_vertexType = PHY_FLOAT;
  b->array = std::make_unique<btTriangleIndexVertexArray>();
  b->array->addIndexedMesh(im, PHY_INTEGER);
  // The flags ask for quantized bounds and for the tree to be built now, the costly step that
  // sharing avoids repeating.
  b->shape = std::make_unique<btBvhTriangleMeshShape>(b->array.get(), true, true);
  bases[key] = b;
  std::erase_if(bases, [](auto& kv) { return kv.second.expired(); });
  return b;
}

// A scaled view of a shared mesh tree that keeps the tree alive.
class ScaledMesh : public btScaledBvhTriangleMeshShape {
 public:
  // The base class is initialised before base_, so base->shape is read before the pointer is moved
  // from.
  ScaledMesh(std::shared_ptr<MeshBase> base, const btVector3& scale)
      : btScaledBvhTriangleMeshShape(base->shape.get(), scale), base_(std::move(base)) {}

 private:
  std::shared_ptr<MeshBase> base_;
};

float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// Returns a shape that other colliders may share, so callers must hold the pointer and not alter
// the shape. Null means there is nothing to collide with.
std::shared_ptr<btCollisionShape> ShapeFor(const Collider& c, const Vec3& scaleIn) {
  Vec3 scale = glm::abs(scaleIn);
  switch (c.shapeType()) {
    case ColliderShape::Sphere: {
      // A sphere can't stretch, so the largest axis scale wins: radius 0.5 at scale (1,2,-3) gives
      // 1.5. The floor keeps a zero scale from making an empty shape.
      float r = std::max(1e-4f, static_cast<const SphereCollider&>(c).radius() * MaxAbs(scale));
      return Cached(Key("sphere", {r}), [r] { return std::make_shared<btSphereShape>(r); });
    }
    case ColliderShape::Box: {
      // Bullet takes half extents: size (2,1,4) at scale (1,2,1) gives (1,1,2).
      Vec3 h = glm::max(static_cast<const BoxCollider&>(c).size() * 0.5f * scale, Vec3(1e-4f));
      return Cached(Key("box", {h.x, h.y, h.z}), [h] {
        auto s = std::make_shared<btBoxShape>(btVector3(h.x, h.y, h.z));
        // Bullet keeps the margin inside the box by rounding its edges with it: two
        // tiles side by side would leave a groove at the seam that a rolling ball
        // dips into and hops out of. A hair-thin margin keeps edges sharp.
        s->setMargin(std::min(0.001f, 0.5f * std::min({h.x, h.y, h.z})));
        return s;
      });
    }
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = std::clamp(cap.direction(), 0, 2);
      // The radius follows the larger of the two scales across the axis, which keeps the section
      // round.
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
      float r = std::max(1e-4f, cap.radius() * across);
      // Bullet's capsule height leaves out the round caps: height 2 with radius 0.5 gives 1. A
      // capsule shorter than its caps clamps to 0, which is a sphere.
      float h = std::max(0.f, cap.height() * scale[axis] - 2 * r);
      return Cached(Key("capsule", {r, h, float(axis)}),
                    [r, h, axis]() -> std::shared_ptr<btCollisionShape> {
                      if (axis == 0) return std::make_shared<btCapsuleShapeX>(r, h);
                      if (axis == 2) return std::make_shared<btCapsuleShapeZ>(r, h);
                      return std::make_shared<btCapsuleShape>(r, h);
                    });
    }
    case ColliderShape::Mesh: {
      const auto& mc = static_cast<const MeshCollider&>(c);
      std::shared_ptr<MeshData> mesh = mc.sharedMesh();
      if (!mesh || mesh->indices.size() < 3 || mesh->positions.empty()) return nullptr;
      if (mc.convex()) {
        return Cached(Key("hull", {scale.x, scale.y, scale.z}, mesh.get(), mesh->revision),
                      [mesh, scale] {
                        btConvexHullShape raw;
                        // Passing false puts off the bounds update, which then runs once after the
                        // loop instead of for each point.
                        for (const Vec3& p : mesh->positions) raw.addPoint(ToBt(p * scale), false);
                        raw.recalcLocalAabb();
                        auto hull = std::make_shared<btConvexHullShape>();
                        // Meshes of up to 64 points pass them all on; larger ones are first
                        // reduced to an approximate hull, which makes collision tests cheaper.
                        if (mesh->positions.size() > 64) {
                          btShapeHull reduce(&raw);
                          reduce.buildHull(raw.getMargin());
                          for (int i = 0; i < reduce.numVertices(); ++i)
                            hull->addPoint(reduce.getVertexPointer()[i], false);
                        } else {
                          for (int i = 0; i < raw.getNumPoints(); ++i)
                            hull->addPoint(raw.getUnscaledPoints()[i], false);
                        }
                        hull->recalcLocalAabb();
                        hull->setMargin(0.005f);
                        return hull;
                      });
      }
      // Cached per scale, while BaseFor shares the tree: one mesh at two scales makes two thin
      // shapes over one tree.
      return Cached(
          Key("mesh", {scale.x, scale.y, scale.z}, mesh.get(), mesh->revision),
          [mesh, scale] { return std::make_shared<ScaledMesh>(BaseFor(mesh), ToBt(scale)); });
    }
  }
  return nullptr;
}

}  // namespace eng::physics_detail
