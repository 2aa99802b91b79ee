/*
 * Forwards ray, overlap and sphere queries to the 3D world of a scene. The static Physics
 * functions wrap the active scene in a temporary PhysicsScene and call the same query on it, so
 * both routes share one path. Each handle looks its world up again on every call, and a missing
 * scene or world gives an empty result instead of an error.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace eng {

using physics_detail::PhysicsWorld;

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
// Prefers the body's transform to the collider's, while gameObject() stays with the collider. For
// a collider on a child of a rigidbody, the two therefore name different objects.
Transform* RaycastHit::transform() const {
  if (!collider) return nullptr;
  Rigidbody* rb = rigidbody();
  return rb ? &rb->transform() : &collider->transform();
}
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

PhysicsScene GetPhysicsScene(Scene& scene) { return PhysicsScene(&scene); }
// The handle holds the scene active at the time of the call; it does not follow later changes of
// the active scene.
PhysicsScene GetDefaultPhysicsScene() { return PhysicsScene(&Engine::Get().activeScene()); }

namespace {
// Accepts a null scene, which is what a default-constructed handle holds, so callers test only the
// returned world.
PhysicsWorld* WorldOf(Scene* s) { return s ? PhysicsWorld::Of(*s) : nullptr; }
}  // namespace

bool PhysicsScene::IsValid() const { return WorldOf(scene_) != nullptr; }
// A handle without a world counts as empty.
bool PhysicsScene::IsEmpty() const {
  PhysicsWorld* w = WorldOf(scene_);
  return !w || w->empty();
}

// Has two paths: with LocalPhysicsMode::None only this 3D world is stepped, directly; in other
// modes the call goes through the scene. A handle without a scene does nothing.
void PhysicsScene::Simulate(float step) {
  if (!scene_) return;
  if (scene_->physicsMode() == LocalPhysicsMode::None) {
    // A scene stepped by the frame loop can still be advanced by hand.
    if (PhysicsWorld* w = WorldOf(scene_)) w->Step(step);
    return;
  }
  scene_->Simulate(step);
}

// The hit pointer moves from third argument here to last in the world's call. Without a world the
// result is false and *hit is left as it was.
bool PhysicsScene::Raycast(const Vec3& o, const Vec3& d, RaycastHit* hit, float maxDistance,
                           int mask, QueryTriggerInteraction q) const {
  PhysicsWorld* w = WorldOf(scene_);
  return w && w->Raycast(o, d, maxDistance, mask, q, hit);
}
std::vector<RaycastHit> PhysicsScene::RaycastAll(const Vec3& o, const Vec3& d, float maxDistance,
                                                 int mask, QueryTriggerInteraction q) const {
  PhysicsWorld* w = WorldOf(scene_);
  return w ? w->RaycastAll(o, d, maxDistance, mask, q) : std::vector<RaycastHit>{};
}
std::vector<Collider*> PhysicsScene::OverlapSphere(const Vec3& c, float r, int mask,
                                                   QueryTriggerInteraction q) const {
  PhysicsWorld* w = WorldOf(scene_);
  return w ? w->OverlapSphere(c, r, mask, q) : std::vector<Collider*>{};
}
std::vector<RaycastHit> PhysicsScene::SphereCastAll(const Vec3& o, float r, const Vec3& d,
                                                    float maxDistance, int mask,
                                                    QueryTriggerInteraction q) const {
  PhysicsWorld* w = WorldOf(scene_);
  return w ? w->SphereCastAll(o, r, d, maxDistance, mask, q) : std::vector<RaycastHit>{};
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int mask,
                      QueryTriggerInteraction q) {
  return GetDefaultPhysicsScene().Raycast(ray.origin, ray.direction, hit, maxDistance, mask, q);
}
bool Physics::Raycast(const Vec3& o, const Vec3& d, RaycastHit* hit, float maxDistance, int mask,
                      QueryTriggerInteraction q) {
  return GetDefaultPhysicsScene().Raycast(o, d, hit, maxDistance, mask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int mask,
                                            QueryTriggerInteraction q) {
  return GetDefaultPhysicsScene().RaycastAll(ray.origin, ray.direction, maxDistance, mask, q);
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& c, float r, int mask,
                                              QueryTriggerInteraction q) {
  return GetDefaultPhysicsScene().OverlapSphere(c, r, mask, q);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& o, float r, const Vec3& d,
                                               float maxDistance, int mask,
                                               QueryTriggerInteraction q) {
  return GetDefaultPhysicsScene().SphereCastAll(o, r, d, maxDistance, mask, q);
}
// Collects all hits of the sweep and keeps the first, relying on the nearest-first order of
// SphereCastAll: hits at 2 and 5 give 2. On a miss *hit is not written.
bool Physics::SphereCast(const Vec3& o, float r, const Vec3& d, RaycastHit* hit, float maxDistance,
                         int mask, QueryTriggerInteraction q) {
  auto hits = SphereCastAll(o, r, d, maxDistance, mask, q);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

}  // namespace eng
