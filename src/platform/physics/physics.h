#pragma once
// Scene queries and world settings. Each scene has its own world: the static
// functions of Physics query the active scene's world; PhysicsScene addresses a
// given scene's world (a local scene created with LocalPhysicsMode::Physics3D is
// stepped only by Simulate).
//
// Trigger rule: QueryTriggerInteraction::UseGlobal follows Physics::queriesHitTriggers
// (true by default), Ignore skips trigger colliders, Collide includes them.
// Distances of sphere casts are how far the sphere's centre travelled to the hit.

#include <limits>
#include <vector>

#include "platform/core/math.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;
class Scene;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  int triangleIndex = -1;  // for mesh colliders

  Rigidbody* rigidbody() const;
  Transform* transform() const;
  GameObject* gameObject() const;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics {
 public:
  static constexpr int AllLayers = -1;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

  // World settings (read by every world at each step).
  static inline Vec3 gravity{0, -9.81f, 0};
  static inline bool queriesHitTriggers = true;
  // Approach speed below which contacts do not bounce.
  static inline float bounceThreshold = 2.f;
  // Steps of low energy before a body sleeps (0.4 s at the 0.02 s step).
  static inline float sleepDelaySeconds = 0.4f;
  // Static primitive colliders are put into one compound shape per world (cheap
  // steps with many course pieces); off puts each into the world on its own.
  static inline bool batchStaticColliders = true;

  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere.
  static std::vector<Collider*> OverlapSphere(
      const Vec3& center, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the sphere meets sweeping from origin along direction (one hit
  // per collider, nearest first). Colliders the sphere starts inside are skipped.
  static std::vector<RaycastHit> SphereCastAll(
      const Vec3& origin, float radius, const Vec3& direction, float maxDistance = kInfinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const Ray& ray, float radius, float maxDistance = kInfinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, triggers);
  }
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

// A handle on one scene's physics world.
class PhysicsScene {
 public:
  PhysicsScene() = default;
  explicit PhysicsScene(Scene* scene) : scene_(scene) {}
  Scene* scene() const { return scene_; }
  bool IsValid() const;
  bool IsEmpty() const;

  // Advances this world by one step of `step` seconds, with contact callbacks.
  void Simulate(float step);

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
               float maxDistance = kInfinity, int layerMask = Physics::DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::vector<RaycastHit> RaycastAll(
      const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
      int layerMask = Physics::DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::vector<Collider*> OverlapSphere(
      const Vec3& center, float radius, int layerMask = Physics::AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::vector<RaycastHit> SphereCastAll(
      const Vec3& origin, float radius, const Vec3& direction, float maxDistance = kInfinity,
      int layerMask = Physics::DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  bool operator==(const PhysicsScene&) const = default;

 private:
  Scene* scene_ = nullptr;
};

// The physics world of a scene (the active scene's without an argument).
PhysicsScene GetPhysicsScene(Scene& scene);
PhysicsScene GetDefaultPhysicsScene();

}  // namespace eng
