#pragma once
// Shared by the physics world's files (world and membership, step, contacts,
// queries); not part of the module's interface.

#include "platform/physics/physics_world.h"

namespace eng::physics_detail {

// A manifold point counts as touching at or below this distance: a game engine's
// usual contact offset, so that a point on a turning ball that Bullet has not yet
// refreshed does not read as a parting.
inline constexpr float kTouching = 0.01f;
inline constexpr float kMaxQueryDistance = 1e4f;

inline ColliderEntry* EntryOf(const btCollisionObject* o, int index) {
  auto* owner = static_cast<Owner*>(o->getUserPointer());
  return owner ? owner->Part(index) : nullptr;
}

inline bool DynamicBody(const ColliderEntry* e) {
  return e->place == ColliderEntry::Place::Body && e->body && !e->body->rb->isKinematic();
}

inline bool IsTrigger(const ColliderEntry* e) { return e->collider->isTrigger(); }

inline Rigidbody* RbOf(const ColliderEntry* e) { return e->body ? e->body->rb : nullptr; }

inline btTransform PoseOf(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The Bullet world the physics world steps (physics_step.cpp).
std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* dispatcher,
                                                           btBroadphaseInterface* broadphase,
                                                           btConstraintSolver* solver,
                                                           btCollisionConfiguration* config);

// Bullet's contact-added callback: per-pair materials and the floor-seam fix
// (physics_contacts.cpp).
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                  const btCollisionObjectWrapper* w1, int, int i1);

}  // namespace eng::physics_detail
