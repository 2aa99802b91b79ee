/*
 * Holds the shape settings of colliders and answers world-space queries from them and the
 * transform. Setters that affect the shape or trigger state call Changed, which raises
 * settingsVersion so that a reader can notice stale data. bounds and ClosestPoint compute their
 * result afresh on each call and branch on shapeType, which must match the real class because it
 * selects the static_cast.
 */
#include "platform/physics/collider.h"

#include "platform/core/reflection.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace eng {

Collider::~Collider() {
  // A null entry_ means there is no world to tell; otherwise the collider has to leave it before
  // its memory goes.
  if (entry_) entry_->world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool v) {
  if (v == isTrigger_) return;
  isTrigger_ = v;
  Changed();
}

// Does not raise settingsVersion, since a material does not alter the shape.
void Collider::SetSharedMaterial(const PhysicMaterial& m) { material_ = m; }

void Collider::SetCenter(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  Changed();
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

namespace {
// Half-size of the upright box around a turned one: each world axis sums the absolute share of
// every local axis. glm stores columns first, so m[j][i] is row i. A quarter turn about Z takes
// (1, 2, 3) to (2, 1, 3).
Vec3 RotatedExtents(const Quat& r, const Vec3& half) {
  glm::mat3 m = glm::mat3_cast(r);
  Vec3 e(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * half[j];
  return e;
}
float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

Bounds Collider::bounds() const {
  const Transform& t = transform();
  Vec3 scale = glm::abs(t.lossyScale());
  Quat r = t.rotation();
  // The offset uses the signed scale, so mirroring an object moves its centre to the other side;
  // sizes use the absolute scale.
  Vec3 c = t.position() + r * (center_ * t.lossyScale());
  Bounds b;
  b.center = c;
  switch (shapeType()) {
    case ColliderShape::Sphere:
      b.extents = Vec3(static_cast<const SphereCollider*>(this)->radius() * MaxAbs(scale));
      break;
    case ColliderShape::Box:
      b.extents = RotatedExtents(r, static_cast<const BoxCollider*>(this)->size() * 0.5f * scale);
      break;
    case ColliderShape::Capsule: {
      auto* cap = static_cast<const CapsuleCollider*>(this);
      // direction is stored unchecked, so it is clamped before it serves as an index.
      int axis = std::clamp(cap->direction(), 0, 2);
      // The radius follows the larger scale across the axis. Radius 0.5, height 2 along Y and
      // scale (1, 3, 2) give a radius of 1 and half-sizes (1, 3, 1). A height shorter than the
      // caps leaves a sphere.
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
      float rad = cap->radius() * across;
      Vec3 half(rad);
      half[axis] = std::max(rad, cap->height() * 0.5f * scale[axis]);
      b.extents = RotatedExtents(r, half);
      break;
    }
    case ColliderShape::Mesh: {
      auto mesh = static_cast<const MeshCollider*>(this)->sharedMesh();
      // Without vertices the result is a box of zero size at the object's position.
      if (!mesh || mesh->positions.empty()) {
        b.center = t.position();
        break;
      }
      Vec3 mn, mx;
      mesh->Bounds(mn, mx);
      Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      // The bits of i pick the corner: 5 is max x, min y, max z. Since the corners of the local
      // box are transformed, not the vertices, a turned mesh can get a looser box than it needs.
      for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        Vec3 w = t.TransformPoint(corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      b.SetMinMax(lo, hi);
      break;
    }
  }
  return b;
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
  const Transform& t = transform();
  Quat r = t.rotation();
  Vec3 c = t.position() + r * (center_ * t.lossyScale());
  if (shapeType() == ColliderShape::Sphere) {
    float rad = static_cast<const SphereCollider*>(this)->worldRadius();
    Vec3 d = p - c;
    float len = glm::length(d);
    // Inside points return early, so a point at the centre does not divide by zero. With radius 1
    // and a point 4 away, d is scaled by 1/4.
    return len <= rad ? p : c + d * (rad / len);
  }
  if (shapeType() == ColliderShape::Box) {
    Vec3 half = static_cast<const BoxCollider*>(this)->size() * 0.5f * glm::abs(t.lossyScale());
    // In the box's own unrotated frame the nearest point is a plain clamp per axis; a point inside
    // comes back as it was.
    Vec3 local = glm::inverse(r) * (p - c);
    local = glm::clamp(local, -half, half);
    return c + r * local;
  }
  // Capsules and meshes answer with the nearest point of their world box, which need not lie on
  // the shape itself.
  Bounds b = bounds();
  return glm::clamp(p, b.min(), b.max());
}

void SphereCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  Changed();
}

float SphereCollider::worldRadius() const {
  return radius_ * MaxAbs(glm::abs(transform().lossyScale()));
}

void BoxCollider::SetSize(const Vec3& s) {
  if (s == size_) return;
  size_ = s;
  Changed();
}

void CapsuleCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  Changed();
}
void CapsuleCollider::SetHeight(float h) {
  if (h == height_) return;
  height_ = h;
  Changed();
}
void CapsuleCollider::SetDirection(int d) {
  if (d == direction_) return;
  direction_ = d;
  Changed();
}

const std::shared_ptr<MeshData>& MeshCollider::sharedMesh() const {
  // Looked up on first use and then kept. A failed lookup leaves mesh_ null, so the next call
  // tries again.
  if (!mesh_ && !meshName_.empty()) mesh_ = MeshLibrary::Get(meshName_);
  return mesh_;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<MeshData> mesh) {
  mesh_ = std::move(mesh);
  Changed();
}

void MeshCollider::SetMeshName(const std::string& name) {
  meshName_ = name;
  // Dropping the old mesh makes the next sharedMesh call look up the new name.
  mesh_.reset();
  Changed();
}

void MeshCollider::SetConvex(bool c) {
  if (c == convex_) return;
  convex_ = c;
  Changed();
}

namespace {
TypeRegistration<Collider> regCollider("Collider", [](auto& t) {
  t.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
  t.Property("material", &Collider::sharedMaterial, &Collider::SetSharedMaterial);
  t.Property("center", &Collider::center, &Collider::SetCenter);
});
TypeRegistration<SphereCollider> regSphere("SphereCollider", [](auto& t) {
  t.template Base<Collider>();
  t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
});
TypeRegistration<BoxCollider> regBox("BoxCollider", [](auto& t) {
  t.template Base<Collider>();
  t.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
});
TypeRegistration<CapsuleCollider> regCapsule("CapsuleCollider", [](auto& t) {
  t.template Base<Collider>();
  t.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
  t.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
  t.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
});
// The property carries the mesh's name, not its data; it goes through SetMeshName, so the lookup
// waits until the mesh is needed.
TypeRegistration<MeshCollider> regMesh("MeshCollider", [](auto& t) {
  t.template Base<Collider>();
  t.Property("mesh", &MeshCollider::meshName, &MeshCollider::SetMeshName);
  t.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
});
}  // namespace

}  // namespace eng
