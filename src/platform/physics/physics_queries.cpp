// Queries of a physics world: rays, overlaps and sweeps, filtered by layer mask and
// trigger rule, nearest first.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_internal.h"

namespace eng::physics_detail {

// ---- queries -----------------------------------------------------------------

bool PhysicsWorld::QueryAccepts(const ColliderEntry* e, int mask, QueryTriggerInteraction q) const {
  // Null is rejected here, so the callbacks below can pass on whatever EntryOf returns and use the
  // entry once it is accepted.
  if (!e || !e->collider) return false;
  // The layer is that of the collider's own object, not of the body it belongs to.
  if (!LayerMask::Contains(mask, e->collider->gameObject().layer)) return false;
  if (e->collider->isTrigger()) {
    // UseGlobal defers to the project-wide setting; a value that is neither Collide nor UseGlobal
    // leaves triggers out.
    bool hit = q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    if (!hit) return false;
  }
  return true;
}

namespace {

// Serves both ray queries. Bullet ignores what lies beyond m_closestHitFraction, which starts at
// 1: lowering it on each hit shortens the ray to the nearest so far, and leaving it alone collects
// everything along the ray.
struct RayAll : btCollisionWorld::RayResultCallback {
  std::function<bool(const ColliderEntry*)> accept;
  struct Hit {
    ColliderEntry* e;
    float fraction;
    btVector3 normal;
    int triangle;
  };
  std::vector<Hit> hits;
  bool closestOnly = true;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet puts the child index in m_triangleIndex, and EntryOf needs it to tell
    // the colliders of one object apart.
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_collisionObject, part);
    // A rejected collider leaves the fraction as it was, so it does not hide what stands behind
    // it.
    if (!accept(e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Only a mesh reports a triangle; for a child of a compound the same field is the child index
    // and would mislead the caller.
    int tri = (e && e->collider->shapeType() == ColliderShape::Mesh && r.m_localShapeInfo)
                  ? r.m_localShapeInfo->m_triangleIndex
                  : -1;
    hits.push_back({e, float(r.m_hitFraction), n, tri});
    m_collisionObject = r.m_collisionObject;
    if (closestOnly) m_closestHitFraction = r.m_hitFraction;
    return closestOnly ? r.m_hitFraction : m_closestHitFraction;
  }
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& dirIn,
                                                 float maxDistance, int mask,
                                                 QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  Sync();
  if (!world_) return out;
  Vec3 dir = Normalized(dirIn);
  if (dir == Vec3(0)) return out;
  // The cap keeps the end point finite when the caller asks for an unlimited distance.
  float len = std::min(maxDistance, kMaxQueryDistance);
  // Written as a negation so that NaN is refused along with zero and negative lengths.
  if (!(len > 0)) return out;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
  RayAll cb;
  cb.closestOnly = false;
  cb.accept = [&](const ColliderEntry* e) { return QueryAccepts(e, mask, q); };
  world_->rayTest(from, to, cb);
  for (auto& h : cb.hits) {
    RaycastHit hit;
    hit.collider = h.e->collider;
    // The fraction runs from 0 to 1 along the ray: 0.25 of a length of 40 is a distance of 10.
    hit.distance = h.fraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = Normalized(FromBt(h.normal));
    hit.triangleIndex = h.triangle;
    out.push_back(hit);
  }
  // Bullet reports hits in no useful order. The stable sort keeps hits at equal distance in the
  // order they were reported.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

// Works like RaycastAll but lets each hit shorten the ray. hitOut may be null when only the yes or
// no matters, and it is left untouched on a miss.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dirIn, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* hitOut) {
  Sync();
  if (!world_) return false;
  Vec3 dir = Normalized(dirIn);
  if (dir == Vec3(0)) return false;
  float len = std::min(maxDistance, kMaxQueryDistance);
  if (!(len > 0)) return false;
  RayAll cb;
  cb.closestOnly = true;
  cb.accept = [&](const ColliderEntry* e) { return QueryAccepts(e, mask, q); };
  world_->rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
  if (cb.hits.empty()) return false;
  // Hits overtaken by nearer ones stay in the list: one at 0.6 followed by one at 0.3 leaves both,
  // so the smallest is picked here.
  auto best = std::min_element(cb.hits.begin(), cb.hits.end(),
                               [](auto& a, auto& b) { return a.fraction < b.fraction; });
  if (hitOut) {
    hitOut->collider = best->e->collider;
    hitOut->distance = best->fraction * len;
    hitOut->point = origin + dir * hitOut->distance;
    hitOut->normal = Normalized(FromBt(best->normal));
    hitOut->triangleIndex = best->triangle;
  }
  return true;
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::function<bool(const ColliderEntry*)> accept;
  std::vector<Collider*> found;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet may pass the probe on either side, so the collider and its child index are taken from
    // the side that is not the probe.
    bool probeIs0 = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderEntry* e = EntryOf(other, probeIs0 ? i1 : i0);
    // Bullet can report points that are near but still apart; a distance of exactly 0 counts as an
    // overlap.
    if (cp.getDistance() > 0) return 0;
    if (!accept(e)) return 0;
    // A collider touching at several points is listed once.
    if (std::find(found.begin(), found.end(), e->collider) == found.end())
      found.push_back(e->collider);
    return 0;
  }
};

// Leaves m_closestHitFraction alone so the sweep passes through everything, and keeps a single hit
// per collider.
struct SweepAll : btCollisionWorld::ConvexResultCallback {
  std::function<bool(const ColliderEntry*)> accept;
  struct Hit {
    ColliderEntry* e;
    float fraction;
    btVector3 point, normal;
  };
  std::vector<Hit> hits;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_hitCollisionObject, part);
    if (!accept(e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    for (auto& h : hits) {
      if (h.e == e) {
        // Of several contacts with one collider the earliest wins: 0.5 followed by 0.2 keeps the
        // point and normal of 0.2.
        if (r.m_hitFraction < h.fraction) h = {e, float(r.m_hitFraction), r.m_hitPointLocal, n};
        return m_closestHitFraction;
      }
    }
    hits.push_back({e, float(r.m_hitFraction), r.m_hitPointLocal, n});
    return m_closestHitFraction;
  }
};

}  // namespace

// The probe is a temporary object that is never added to the world, so the query disturbs nothing
// in it. Colliders come back in the order Bullet finds them, not sorted by distance.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int mask,
                                                   QueryTriggerInteraction q) {
  Sync();
  // Zero, negative and NaN radii all give an empty result.
  if (!world_ || !(radius > 0)) return {};
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.probe = &probe;
  cb.accept = [&](const ColliderEntry* e) { return QueryAccepts(e, mask, q); };
  world_->contactTest(&probe, cb);
  return cb.found;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius,
                                                    const Vec3& dirIn, float maxDistance, int mask,
                                                    QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  Sync();
  if (!world_ || !(radius > 0)) return out;
  Vec3 dir = Normalized(dirIn);
  if (dir == Vec3(0)) return out;
  float len = std::min(maxDistance, kMaxQueryDistance);
  if (!(len > 0)) return out;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
  SweepAll cb;
  cb.accept = [&](const ColliderEntry* e) { return QueryAccepts(e, mask, q); };
  world_->convexSweepTest(&sphere, from, to, cb, 0.f);
  for (auto& h : cb.hits) {
    RaycastHit hit;
    hit.collider = h.e->collider;
    // This is how far the sphere's centre travels, not the distance to the touched point: radius
    // 0.5 against a wall 10 ahead gives 9.5, which is fraction 0.475 of a sweep of 20.
    hit.distance = h.fraction * len;
    // Despite its name, Bullet's m_hitPointLocal is in world space for a convex sweep, so it needs
    // no transform.
    hit.point = FromBt(h.point);
    hit.normal = Normalized(FromBt(h.normal));
    out.push_back(hit);
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

}  // namespace eng::physics_detail
