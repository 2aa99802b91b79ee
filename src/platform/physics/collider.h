#pragma once
// Colliders: the shapes the physics world collides. A collider on an object (or a
// child) of a Rigidbody moves with that body; one without a body is static and
// follows its transform when code moves it. Disabled colliders (or colliders of
// inactive objects) are out of the world.
//
// Sizes are in the object's local units: the world shape is scaled by the
// transform's lossy scale (non-uniform scale of a sphere or capsule uses the
// largest axis, as game engines do).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/mesh_data.h"
#include "platform/physics/bounds.h"
#include "platform/physics/physic_material.h"

namespace eng {

class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
class PhysicsWorld;
}  // namespace physics_detail

enum class ColliderShape { Sphere, Box, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;
  virtual ColliderShape shapeType() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool v);
  // The material (one per collider; there is no separate shared instance).
  const PhysicMaterial& sharedMaterial() const { return material_; }
  void SetSharedMaterial(const PhysicMaterial& m);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& m) { SetSharedMaterial(m); }
  // Shape centre in local units (box, sphere, capsule).
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);

  // The world-space box around the collider (from the live shape when it is in a
  // world, else from the component's values and the transform).
  Bounds bounds() const;
  // The Rigidbody this collider moves with, if any.
  Rigidbody* attachedRigidbody() const;
  // The point on the collider nearest to a world point (the point itself if inside).
  Vec3 ClosestPoint(const Vec3& position) const;

  // Bumped by every change of a value that shapes the collider.
  uint32_t settingsVersion() const { return settingsVersion_; }

 protected:
  void Changed() { ++settingsVersion_; }

 private:
  friend class physics_detail::PhysicsWorld;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  Vec3 center_{0};
  uint32_t settingsVersion_ = 1;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

class SphereCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Sphere; }
  float radius() const { return radius_; }
  void SetRadius(float r);
  // The world radius: radius times the largest axis of the lossy scale.
  float worldRadius() const;

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Box; }
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

 private:
  Vec3 size_{1, 1, 1};
};

class CapsuleCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Capsule; }
  float radius() const { return radius_; }
  void SetRadius(float r);
  // Full height, end caps included.
  float height() const { return height_; }
  void SetHeight(float h);
  // Axis: 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void SetDirection(int d);

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

// A triangle mesh, static (concave) or convex (its hull). Concave meshes collide
// only as static colliders or on kinematic bodies; a dynamic body needs convex.
// The mesh is named in the MeshLibrary ("courses/level (3)/fairway") or set by code.
class MeshCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Mesh; }
  const std::shared_ptr<MeshData>& sharedMesh() const;
  void SetSharedMesh(std::shared_ptr<MeshData> mesh);
  const std::string& meshName() const { return meshName_; }
  void SetMeshName(const std::string& name);
  bool convex() const { return convex_; }
  void SetConvex(bool c);

 private:
  std::string meshName_;
  mutable std::shared_ptr<MeshData> mesh_;
  bool convex_ = false;
};

}  // namespace eng
