// The physics world of a scene: its Bullet world, which colliders and bodies belong to
// it, where each collider is placed (the shared static compound, alone, or on a body),
// and the sync of moved transforms. Stepping, contacts and queries live in
// physics_step.cpp, physics_contacts.cpp and physics_queries.cpp.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world_internal.h"

namespace eng::physics_detail {

// Creates no Bullet objects yet; EnsureWorld does that when something is first placed. The contact
// callback is one global for the whole of Bullet, so each world sets it to the same function.
// Bullet calls it just for objects carrying CF_CUSTOM_MATERIAL_CALLBACK.
PhysicsWorld::PhysicsWorld(Scene& scene, bool local) : scene_(scene), local_(local) {
  gContactAddedCallback = &ContactAdded;
}

// Clears the back pointers first, so a component that outlives the world finds a null entry
// instead of a freed one.
PhysicsWorld::~PhysicsWorld() {
  for (auto& e : colliders_) {
    if (e->collider) e->collider->entry_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->rb) b->rb->entry_ = nullptr;
  }
  if (world_) {
    // Runs backwards because each removal shrinks the array. The objects must leave the world
    // while they still exist: colliders_ and bodies_ are declared after world_, so they would
    // otherwise be destroyed before it.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
      world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
  }
  world_.reset();
}

// Builds the Bullet world on first need, so a scene without physics components never pays for one.
// Later calls return at once.
void PhysicsWorld::EnsureWorld() {
  if (world_) return;
  // A course has few contacts at a time: small pools for contact manifolds and
  // collision algorithms (Bullet allocates past them when a pool runs out). The
  // defaults of 4096 each held about 2 MiB per world that nothing used.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  // Each part keeps raw pointers to the ones made before it. The fields are declared in this same
  // order, so they are destroyed in reverse, users before what they use.
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = MakeDynamicsWorld(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  // Only moving objects need their bounds refreshed each step.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(ToBt(Physics::gravity));
  gravity_ = Physics::gravity;
  // Push out of penetration by position only (split impulse) at every depth:
  // pushing out by velocity makes a resting or rolling ball jitter and gain energy.
  btContactSolverInfo& si = world_->getSolverInfo();
  // Bullet uses split impulse when the penetration distance is not above the threshold. With 0, a
  // depth of 0.01 (distance -0.01) qualifies; under Bullet's default of -0.04 it would still be
  // pushed out by velocity.
  si.m_splitImpulse = 1;
  si.m_splitImpulsePenetrationThreshold = 0.f;
  // Overlapping pairs are processed in sorted order rather than in the order the pair cache
  // happens to hold them, so equal states step equally.
  world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
}

// Counts Bullet objects, not colliders: 100 batched boxes and two triggers give 3. Zero until
// EnsureWorld has run.
int PhysicsWorld::bulletObjectCount() const {
  return world_ ? world_->getNumCollisionObjects() : 0;
}

// ---- membership -------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  // A collider belongs to one world at most: adding it again here does nothing, and adding it from
  // another world removes it there first. Only the entry is made now; the next Sync gives it a
  // shape and a place.
  if (c.entry_) {
    if (c.entry_->world == this) return;
    c.entry_->world->RemoveCollider(c);
  }
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->world = this;
  e->index = colliders_.size();
  // The raw pointer stays valid when colliders_ grows, since the vector moves the owning pointers
  // and not the entries.
  c.entry_ = e.get();
  colliders_.push_back(std::move(e));
  anyPending_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e || e->world != this) return;
  // Must come while the entry is still linked and placed; the entry itself is freed by pop_back
  // below.
  DropPairsOf(c);
  Unplace(*e);
  c.entry_ = nullptr;
  size_t i = e->index;
  // Swap with the last and pop, so removal doesn't shift the list. Removing index 1 of 4 puts
  // entry 3 at index 1, and its stored index must follow.
  if (i + 1 != colliders_.size()) {
    std::swap(colliders_[i], colliders_.back());
    colliders_[i]->index = i;
  }
  colliders_.pop_back();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.entry_) {
    if (rb.entry_->world == this) return;
    rb.entry_->world->RemoveBody(rb);
  }
  auto b = std::make_unique<BodyEntry>();
  b->rb = &rb;
  b->world = this;
  b->index = bodies_.size();
  rb.entry_ = b.get();
  bodies_.push_back(std::move(b));
  // Colliders at or below this object may already be placed as static ones or on a body higher up.
  // Marking them makes the next Sync choose their body again.
  MarkSubtreePending(rb.transform());
  anyPending_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b || b->world != this) return;
  // Saves the velocities in the component, from which BuildBody starts the body again if it is
  // added later.
  if (b->body) {
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
  }
  // Its colliders stay in the world, as static ones (placed again at the next sync).
  std::vector<ColliderEntry*> parts = b->owner.parts;
  parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderEntry* e : parts) {
    Unplace(*e);
    e->pending = true;
    anyPending_ = true;
  }
  // Comes after the parts are unplaced, as Unplace still writes to the body entry through e.body.
  RemoveBodyFromBullet(*b);
  rb.entry_ = nullptr;
  size_t i = b->index;
  if (i + 1 != bodies_.size()) {
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
  }
  bodies_.pop_back();
}

// Takes the colliders out of their places but leaves them in colliders_. It does not raise
// anyPending_ itself, so the caller must, or Sync would skip them.
void PhysicsWorld::MarkSubtreePending(Transform& root) {
  for (Collider* c : root.gameObject().GetComponentsInChildren<Collider>(false)) {
    ColliderEntry* e = c->entry_;
    if (!e || e->world != this) continue;
    Unplace(*e);
    e->pending = true;
  }
}

// The nearest body wins, starting at the collider's own object and going up. A body without an
// entry in this world is passed over; null means the collider is treated as static.
BodyEntry* PhysicsWorld::FindBodyFor(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->entry_ && rb->entry_->world == this) return rb->entry_;
  }
  return nullptr;
}

// The centre is scaled, then rotated: centre (1,0,0) at scale 2, turned 90 degrees about z, lands
// at (0,2,0) from the object. Scale itself is not in the pose; the shape is built with it. Meshes
// take no centre offset.
btTransform PhysicsWorld::ColliderPose(const Collider& c) const {
  const Transform& t = c.transform();
  Quat r = t.rotation();
  Vec3 p = t.position();
  if (c.shapeType() != ColliderShape::Mesh) p += r * (c.center() * t.lossyScale());
  return btTransform(ToBt(r), ToBt(p));
}

// ---- placing colliders -------------------------------------------------------

void PhysicsWorld::Unplace(ColliderEntry& e) {
  using P = ColliderEntry::Place;
  // Undoes whichever placement the entry has and leaves it with no place, body or shape. It does
  // not mark the entry pending: the caller either does that or places it again directly.
  switch (e.place) {
    case P::None:
      break;
    case P::Body:
      if (e.body) {
        auto& parts = e.body->owner.parts;
        std::erase(parts, &e);
        e.body->shapeDirty = true;
        e.body->pending = true;
        anyPending_ = true;
      }
      break;
    case P::Batch: {
      int i = e.child;
      // Bullet fills the gap with the last child, and parts must do the same to keep matching
      // child indices. Removing child 1 from A, B, C, D leaves A, D, C, with D's child index now
      // 1.
      batch_.compound->removeChildShapeByIndex(i);
      auto& parts = batch_.owner.parts;
      parts[size_t(i)] = parts.back();
      parts[size_t(i)]->child = i;
      parts.pop_back();
      batch_.dirty = true;
      break;
    }
    case P::Alone:
      if (e.alone) {
        // The world holds a raw pointer to the object, so it has to be removed before it is freed.
        world_->removeRigidBody(e.alone.get());
        e.alone.reset();
      }
      if (e.body) std::erase(e.body->triggers, &e);
      break;
  }
  e.place = P::None;
  e.body = nullptr;
  e.child = -1;
  e.shape.reset();
}

void PhysicsWorld::AddAlone(ColliderEntry& e, bool kinematic, bool followsBody) {
  // Mass 0 makes the object static for Bullet. There is no motion state, so poses are written to
  // it directly.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
  e.alone = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *e.alone;
  o.setWorldTransform(ColliderPose(*e.collider));
  // Bullet derives a kinematic object's velocity from the gap between this transform and the world
  // one. Left at the origin, an object placed at x = 5 would seem to move at 250 units a second in
  // a 0.02 s step.
  o.setInterpolationWorldTransform(o.getWorldTransform());
  int flags = o.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // A trigger still produces contacts, but the solver doesn't push anything apart because of them.
  if (e.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  o.setCollisionFlags(flags);
  e.owner.parts = {&e};
  e.owner.body = followsBody ? e.body : nullptr;
  o.setUserPointer(&e.owner);
  if (followsBody) {
    world_->addRigidBody(&o, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    // Set after adding, because Bullet puts a mass 0 object to sleep when it enters the world, and
    // it derives no velocity for sleeping kinematic objects.
    o.setActivationState(DISABLE_DEACTIVATION);
    // The body must not touch its own trigger. BuildBody repeats this for each new Bullet body, as
    // the ignore list lives in the old one.
    if (e.body && e.body->body) e.body->body->setIgnoreCollisionCheck(&o, true);
  } else {
    // The mask is every group except static, so static pieces never form pairs with each other.
    world_->addRigidBody(&o, btBroadphaseProxy::StaticFilter,
                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    o.forceActivationState(ISLAND_SLEEPING);
  }
  e.place = ColliderEntry::Place::Alone;
}

void PhysicsWorld::PlaceCollider(ColliderEntry& e) {
  EnsureWorld();
  Collider& c = *e.collider;
  // Cleared before the shape is known: a collider without a usable shape stays unplaced, with one
  // warning, until its settings change or it is marked pending again. The versions and scale
  // stored below are what Sync compares against to notice changes.
  e.pending = false;
  e.transform = &c.transform();
  e.isStatic = c.gameObject().isStatic;
  e.settings = c.settingsVersion();
  e.tversion = c.transform().version();
  e.builtScale = c.transform().lossyScale();
  e.shape = ShapeFor(c, e.builtScale);
  if (!e.shape) {
    Log::Warning("physics", "collider on '", c.gameObject().name,
                 "' has no usable shape (mesh missing or empty); it does not collide");
    return;
  }
  if (BodyEntry* b = FindBodyFor(c)) {
    e.body = b;
    if (c.isTrigger()) {
      b->triggers.push_back(&e);
      AddAlone(e, true, true);
    } else {
      // The part only joins the list here. Sync rebuilds the body after all pending colliders are
      // placed, so five new parts cost one rebuild.
      e.place = ColliderEntry::Place::Body;
      b->owner.parts.push_back(&e);
      b->shapeDirty = true;
      b->pending = true;
      anyPending_ = true;
    }
    return;
  }
  bool concave = e.shape->isConcave();
  // A collider that code has moved keeps its moving flag through Unplace, so it does not return to
  // the compound when it is placed again.
  if (Physics::batchStaticColliders && !c.isTrigger() && !concave && !e.moving) {
    if (!batch_.compound) {
      batch_.compound = std::make_unique<btCompoundShape>(true, 256);
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, batch_.compound.get());
      batch_.object = std::make_unique<btRigidBody>(info);
      batch_.object->setCollisionFlags(batch_.object->getCollisionFlags() |
                                       btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
      batch_.object->setUserPointer(&batch_.owner);
      world_->addRigidBody(batch_.object.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    // Read before adding, so it is the index the new child gets. parts grows in step, which lets a
    // child index from a contact find its collider.
    e.child = batch_.compound->getNumChildShapes();
    batch_.compound->addChildShape(ColliderPose(c), e.shape.get());
    batch_.owner.parts.push_back(&e);
    e.place = ColliderEntry::Place::Batch;
    batch_.dirty = true;
    return;
  }
  AddAlone(e, e.moving, false);
}

// Refits the compound once per sync, however many children came or went. Bullet isn't refreshing
// the bounds of resting objects here, so the broadphase box has to be updated by hand.
void PhysicsWorld::UpdateBatchAabb() {
  if (!batch_.dirty || !batch_.object) return;
  batch_.dirty = false;
  batch_.compound->recalculateLocalAabb();
  if (batch_.compound->getNumChildShapes() == 0) {
    // An empty compound has an inverted box: keep it out of the world until used.
    world_->removeRigidBody(batch_.object.get());
    batch_.object.reset();
    batch_.compound.reset();
    return;
  }
  world_->updateSingleAabb(batch_.object.get());
}

// ---- bodies ------------------------------------------------------------------

void PhysicsWorld::RemoveBodyFromBullet(BodyEntry& b) {
  // The body goes before the compound it points to. The parts and trigger lists stay, ready for a
  // rebuild.
  if (b.body) {
    world_->removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound.reset();
}

// Makes the Bullet body anew from the component, its transform and its placed parts. Velocities
// are read from the old body first, or the rebuild would lose them.
void PhysicsWorld::BuildBody(BodyEntry& b) {
  EnsureWorld();
  Rigidbody& rb = *b.rb;
  if (b.body) {
    rb.velocity_ = FromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
  }
  RemoveBodyFromBullet(b);
  b.pending = false;
  b.shapeDirty = false;
  b.settings = rb.settingsVersion();
  const Transform& t = rb.transform();
  btTransform pose = PoseOf(t);
  b.tversion = t.version();

  btCollisionShape* shape = nullptr;
  auto& parts = b.owner.parts;
  // One centred collider on the body's own object can use its shared shape directly. Anything else
  // needs a compound, whose children carry offsets.
  bool plain = parts.size() == 1 && &parts[0]->collider->gameObject() == &rb.gameObject() &&
               parts[0]->collider->center() == Vec3(0);
  if (plain) {
    shape = parts[0]->shape.get();
    parts[0]->child = 0;
  } else if (!parts.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, int(parts.size()));
    btTransform inv = pose.inverse();
    for (size_t i = 0; i < parts.size(); ++i) {
      parts[i]->child = int(i);
      // Child poses are relative to the body: with the body at x = 10 and a collider at x = 12,
      // both unrotated, the child sits at x = 2.
      b.compound->addChildShape(inv * ColliderPose(*parts[i]->collider), parts[i]->shape.get());
    }
    shape = b.compound.get();
  } else {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  }

  bool kinematic = rb.isKinematic();
  // Bullet reads mass 0 as immovable, so a dynamic body gets at least a tiny mass.
  float mass = kinematic ? 0.f : std::max(1e-6f, rb.mass());
  btVector3 inertia(0, 0, 0);
  if (!kinematic && !parts.empty()) shape->calculateLocalInertia(mass, inertia);
  // Without parts there is no shape to compute inertia from, and Bullet treats zero inertia as
  // unable to turn. This gives 0.1 times the mass, the same as a solid sphere of radius 0.5.
  if (!kinematic && parts.empty()) inertia = btVector3(1, 1, 1) * mass * 0.4f * 0.25f;
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  // With zero thresholds Bullet never finds the body slow enough to sleep; PutToSleep and Wake
  // decide that instead.
  info.m_linearSleepingThreshold = 0;
  info.m_angularSleepingThreshold = 0;
  info.m_startWorldTransform = pose;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Must be set before the body is added: Bullet would otherwise overwrite its gravity with the
  // world's, and a body with useGravity off would fall.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity() && !kinematic ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
  b.owner.body = &b;
  body.setUserPointer(&b.owner);

  int c = rb.constraints();
  body.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                 (c & FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                  (c & FreezeRotationZ) ? 0 : 1));

  if (!kinematic && rb.collisionDetectionMode() != CollisionDetectionMode::Discrete &&
      !parts.empty()) {
    // Swept-sphere CCD sized from the smallest half-extent of the shape.
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * 0.5f;
    // Half-extents of 1, 0.5 and 0.2 give r = 0.2 and a sweep radius of 0.16.
    float r = std::min({half.x(), half.y(), half.z()});
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
      r = static_cast<btSphereShape*>(shape)->getRadius();
    // Our own sweep after the step (SweepBack): Bullet's skips any object the body
    // already touches, and the course compound is always touched.
    b.ccdRadius = r * 0.8f;
  } else {
    b.ccdRadius = 0;
  }

  if (kinematic) {
    world_->addRigidBody(&body, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.setLinearVelocity(ToBt(rb.velocity_));
    body.setAngularVelocity(ToBt(rb.angularVelocity_));
    // A sleeping body stays asleep through a rebuild, with no leftover velocity.
    if (rb.asleep_) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(ISLAND_SLEEPING);
    } else {
      body.forceActivationState(DISABLE_DEACTIVATION);
    }
  }
  for (ColliderEntry* tr : b.triggers)
    if (tr->alone) body.setIgnoreCollisionCheck(tr->alone.get(), true);
}

void PhysicsWorld::Wake(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  rb.asleep_ = false;
  rb.lowEnergySteps_ = 0;
  // Forced, because Bullet's plain setActivationState ignores changes once a body is in
  // DISABLE_DEACTIVATION; PutToSleep needs it for the same reason.
  if (b.body && !rb.isKinematic()) b.body->forceActivationState(DISABLE_DEACTIVATION);
}

// Without a Bullet body only the flags change, and BuildBody applies asleep_ later.
void PhysicsWorld::PutToSleep(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  rb.asleep_ = true;
  rb.lowEnergySteps_ = 0;
  if (b.body && !rb.isKinematic()) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->forceActivationState(ISLAND_SLEEPING);
  }
}

// Moves the Bullet body only: velocities and the component's transform are untouched. Before the
// body is built there is nothing to move, as BuildBody takes its pose from the transform.
void PhysicsWorld::Teleport(BodyEntry& b, const btTransform& t) {
  if (!b.body) return;
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->updateInertiaTensor();  // world inertia follows the new rotation
  b.resetContacts = true;
}

// Out of the world and back in: cached contacts, warm-start impulses and the
// broadphase's pairs are forgotten, so a body put somewhere steps the same way
// every time it is put there (the trajectory preview relies on it). Done once
// at the next sync however many times the body was put somewhere since.
void PhysicsWorld::ResetContacts(BodyEntry& b) {
  b.resetContacts = false;
  // Group, mask and state are read first, since removal destroys the broadphase proxy and adding a
  // kinematic body puts it to sleep.
  btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
  int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
  int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
  int state = b.body->getActivationState();
  world_->removeRigidBody(b.body.get());
  world_->addRigidBody(b.body.get(), group, mask);
  b.body->forceActivationState(state);
}

// ---- sync --------------------------------------------------------------------

void PhysicsWorld::Sync() {
  if (colliders_.empty() && bodies_.empty()) return;
  EnsureWorld();
  // Bodies first, so that colliders placed below find them.
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry& b = *bodies_[i];
    if (!b.body && b.pending) BuildBody(b);  // an entry for the parts to join
  }
  if (anyPending_) {
    // Cleared before the loop, because PlaceCollider raises it again when a part joins a body.
    // That costs the next sync one extra scan at most.
    anyPending_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i]->pending) PlaceCollider(*colliders_[i]);
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry& b = *bodies_[i];
    Rigidbody& rb = *b.rb;
    if (b.pending || b.shapeDirty || rb.settingsVersion() != b.settings) {
      BuildBody(b);
      // BuildBody has already taken the current pose and version, so there is no move left to
      // apply.
      continue;
    }
    const Transform& t = rb.transform();
    if (b.resetContacts) ResetContacts(b);
    if (t.version() != b.tversion) {
      b.tversion = t.version();
      btTransform pose = PoseOf(t);
      if (rb.isKinematic()) {
        // Moved by code: Bullet derives the velocity from the move at the step.
        b.body->setWorldTransform(pose);
        b.movedThisStep = true;
      } else {
        Teleport(b, pose);
        ResetContacts(b);
        // A sleeping body that code moved would otherwise hang where it was put.
        Wake(b);
      }
    }
  }
  // True on syncs 8, 16, 24 and so on, so a change to a piece flagged static may be noticed up to
  // seven syncs late.
  const bool fullCheck = (++syncCount_ & 7) == 0;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderEntry& e = *colliders_[i];
    // Objects flagged static are course pieces that stay put: looked at only
    // every eighth sync, which keeps a course of hundreds of pieces cheap.
    if (e.isStatic && !fullCheck && !e.pending) continue;
    Collider& c = *e.collider;
    if (c.settingsVersion() != e.settings) {
      Unplace(e);
      PlaceCollider(e);
      continue;
    }
    using P = ColliderEntry::Place;
    // Skips parts of a body, triggers that follow one, and colliders without a shape; just static
    // placements are checked for their own moves.
    if (e.place != P::Batch && !(e.place == P::Alone && !e.body)) continue;
    const Transform& t = *e.transform;
    if (t.version() == e.tversion) continue;
    e.tversion = t.version();
    // A shape is built for one scale, so a new scale needs a new shape. This alone doesn't mark
    // the piece as moving, so it may go back into the compound.
    if (glm::any(glm::notEqual(t.lossyScale(), e.builtScale))) {
      Unplace(e);
      PlaceCollider(e);
      continue;
    }
    if (e.place == P::Batch) {
      // Moved by code: out of the compound, into an object of its own that moves.
      Unplace(e);
      e.moving = true;
      // Unplace released the shape, so it is fetched again at the unchanged scale.
      e.shape = ShapeFor(c, e.builtScale);
      AddAlone(e, true, false);
    }
    anyMoving_ = true;
    // First move of a piece that already had its own object, such as a triangle mesh or a trigger;
    // one just taken from the compound is kinematic already.
    if (!e.moving) {
      e.moving = true;
      e.alone->setCollisionFlags(e.alone->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    e.alone->setWorldTransform(ColliderPose(c));
    e.alone->forceActivationState(DISABLE_DEACTIVATION);
    e.movedThisStep = true;
    // Updates the broadphase now, so a query right after this sync finds the collider at its new
    // place.
    world_->updateSingleAabb(e.alone.get());
  }
  // Last, because the loop above may also have added or removed compound children.
  UpdateBatchAabb();
}

}  // namespace eng::physics_detail
