#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"

namespace eng::physics_detail {

namespace {

// A manifold point counts as touching at or below this distance: a game engine's
// usual contact offset, so that a point on a turning ball that Bullet has not yet
// refreshed does not read as a parting.
constexpr float kTouching = 0.01f;
constexpr float kMaxQueryDistance = 1e4f;

ColliderEntry* EntryOf(const btCollisionObject* o, int index) {
  auto* owner = static_cast<Owner*>(o->getUserPointer());
  return owner ? owner->Part(index) : nullptr;
}

// True when a world point lies inside a box of the static compound other than `skip`.
bool InsideOtherBox(const btCompoundShape& compound, int skip, const btVector3& p) {
  struct Probe : btDbvt::ICollide {
    const btCompoundShape* compound;
    int skip;
    btVector3 p;
    bool inside = false;
    void Process(const btDbvtNode* leaf) override {
      int i = leaf->dataAsInt;
      if (inside || i == skip) return;
      const btCollisionShape* shape = compound->getChildShape(i);
      if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
      btVector3 local = compound->getChildTransform(i).invXform(p);
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      inside = std::fabs(local.x()) <= h.x() && std::fabs(local.y()) <= h.y() &&
               std::fabs(local.z()) <= h.z();
    }
  } probe;
  probe.compound = &compound;
  probe.skip = skip;
  probe.p = p;
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (!tree || !tree->m_root) return false;
  btDbvtVolume v = btDbvtVolume::FromCR(p, 1e-4f);
  tree->collideTV(tree->m_root, v, probe);
  return probe.inside;
}

// Tiles laid side by side meet in edges that a sliding or fast ball can catch: a
// contact on a box edge whose neighbour continues the same face beyond it takes
// the face's normal, as if the floor were one piece.
void FixInternalBoxEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* boxWrap, int child,
                        bool boxIsB, const btCollisionObjectWrapper* otherWrap) {
  const btCollisionShape* parent = boxWrap->getCollisionObject()->getCollisionShape();
  if (!parent->isCompound() || boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
    return;
  const auto& compound = *static_cast<const btCompoundShape*>(parent);
  if (child < 0 || child >= compound.getNumChildShapes()) return;
  const btTransform& bt = boxWrap->getWorldTransform();
  btVector3 nWorld = boxIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;  // out of the box
  btVector3 n = bt.getBasis().transpose() * nWorld;
  int k = n.absolute().maxAxis();
  if (std::fabs(n[k]) > 0.9999f) return;  // already a face contact
  float side = n[k] > 0 ? 1.f : -1.f;
  btVector3 h = static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
  btVector3 p = bt.invXform(boxIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
  if (std::fabs(p[k] - side * h[k]) > 2e-3f) return;  // not on that face's rim
  const float eps = 5e-3f;
  bool anyEdge = false;
  for (int j = 0; j < 3; ++j) {
    if (j == k) continue;
    if (std::fabs(std::fabs(p[j]) - h[j]) > 2e-3f) continue;  // not on this edge
    if (std::fabs(n[j]) < 1e-6f) continue;
    anyEdge = true;
    btVector3 q = p;
    q[j] += (p[j] > 0 ? eps : -eps);
    q[k] -= side * eps;
    if (!InsideOtherBox(compound, child, bt * q)) return;  // a real edge
  }
  if (!anyEdge) return;
  btVector3 face(0, 0, 0);
  face[k] = side;
  btVector3 fw = bt.getBasis() * face;
  cp.m_normalWorldOnB = boxIsB ? fw : -fw;
  // Keep the sphere's point where its surface meets the new normal.
  if (otherWrap->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    float r = static_cast<const btSphereShape*>(otherWrap->getCollisionShape())->getRadius();
    btVector3 c = otherWrap->getWorldTransform().getOrigin();
    btVector3 onSphere = c - fw * r;
    btVector3 onFace = onSphere + fw * ((bt * p - onSphere).dot(fw));
    if (boxIsB) {
      cp.m_positionWorldOnA = onSphere;
      cp.m_positionWorldOnB = onFace;
      cp.m_localPointA = otherWrap->getWorldTransform().invXform(onSphere);
      cp.m_localPointB = boxWrap->getCollisionObject()->getWorldTransform().invXform(onFace);
    } else {
      cp.m_positionWorldOnB = onSphere;
      cp.m_positionWorldOnA = onFace;
      cp.m_localPointB = otherWrap->getWorldTransform().invXform(onSphere);
      cp.m_localPointA = boxWrap->getCollisionObject()->getWorldTransform().invXform(onFace);
    }
    cp.m_distance1 = (cp.m_positionWorldOnA - cp.m_positionWorldOnB).dot(cp.m_normalWorldOnB);
  }
}

// Per-pair friction and bounciness from the two colliders' materials.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                  const btCollisionObjectWrapper* w1, int, int i1) {
  ColliderEntry* a = EntryOf(w0->getCollisionObject(), i0);
  ColliderEntry* b = EntryOf(w1->getCollisionObject(), i1);
  if (!a || !b) return true;
  const PhysicMaterial& ma = a->collider->sharedMaterial();
  const PhysicMaterial& mb = b->collider->sharedMaterial();
  cp.m_combinedFriction = PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine,
                                                  mb.dynamicFriction, mb.frictionCombine);
  cp.m_combinedRestitution =
      PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
  if (a->place == ColliderEntry::Place::Batch) FixInternalBoxEdge(cp, w0, i0, false, w1);
  else if (b->place == ColliderEntry::Place::Batch) FixInternalBoxEdge(cp, w1, i1, true, w0);
  return true;
}

bool DynamicBody(const ColliderEntry* e) {
  return e->place == ColliderEntry::Place::Body && e->body && !e->body->rb->isKinematic();
}

bool IsTrigger(const ColliderEntry* e) { return e->collider->isTrigger(); }

Rigidbody* RbOf(const ColliderEntry* e) { return e->body ? e->body->rb : nullptr; }

btTransform PoseOf(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

}  // namespace

namespace {

// Bullet keeps a contact point while it drifts less than the breaking threshold.
// On a rolling sphere the kept point turns with the ball, off the bottom: the
// normal force through it drives the roll, and a ball on drag levels off at a
// crawl instead of stopping. Before the solver runs, a sphere keeps only the
// points that lie where its surface meets the normal now.
void PruneStaleSpherePoints(btDispatcher& dispatcher) {
  int n = dispatcher.getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    if (man->getNumContacts() < 1) continue;
    for (int side = 0; side < 2; ++side) {
      const btCollisionObject* o = side == 0 ? man->getBody0() : man->getBody1();
      if (o->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) continue;
      float r = static_cast<const btSphereShape*>(o->getCollisionShape())->getRadius();
      btVector3 c = o->getWorldTransform().getOrigin();
      for (int j = man->getNumContacts() - 1; j >= 0 && man->getNumContacts() > 1; --j) {
        const btManifoldPoint& pt = man->getContactPoint(j);
        btVector3 expected = side == 0 ? c - pt.m_normalWorldOnB * r : c + pt.m_normalWorldOnB * r;
        btVector3 actual = side == 0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
        if ((actual - expected).length2() > (0.01f * r) * (0.01f * r)) man->removeContactPoint(j);
      }
    }
  }
}

class World : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void solveConstraints(btContactSolverInfo& info) override {
    PruneStaleSpherePoints(*getDispatcher());
    btDiscreteDynamicsWorld::solveConstraints(info);
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene, bool local) : scene_(scene), local_(local) {
  gContactAddedCallback = &ContactAdded;
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& e : colliders_) {
    if (e->collider) e->collider->entry_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->rb) b->rb->entry_ = nullptr;
  }
  if (world_) {
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
      world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
  }
  world_.reset();
}

void PhysicsWorld::EnsureWorld() {
  if (world_) return;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<World>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                   config_.get());
  // Only moving objects need their bounds refreshed each step.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(ToBt(Physics::gravity));
  gravity_ = Physics::gravity;
  // Push out of penetration by position only (split impulse) at every depth:
  // pushing out by velocity makes a resting or rolling ball jitter and gain energy.
  btContactSolverInfo& si = world_->getSolverInfo();
  si.m_splitImpulse = 1;
  si.m_splitImpulsePenetrationThreshold = 0.f;
  world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
}

int PhysicsWorld::bulletObjectCount() const {
  return world_ ? world_->getNumCollisionObjects() : 0;
}

// ---- membership -------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.entry_) {
    if (c.entry_->world == this) return;
    c.entry_->world->RemoveCollider(c);
  }
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->world = this;
  e->index = colliders_.size();
  c.entry_ = e.get();
  colliders_.push_back(std::move(e));
  anyPending_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e || e->world != this) return;
  DropPairsOf(c);
  Unplace(*e);
  c.entry_ = nullptr;
  size_t i = e->index;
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
  MarkSubtreePending(rb.transform());
  anyPending_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b || b->world != this) return;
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
  RemoveBodyFromBullet(*b);
  rb.entry_ = nullptr;
  size_t i = b->index;
  if (i + 1 != bodies_.size()) {
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
  }
  bodies_.pop_back();
}

void PhysicsWorld::MarkSubtreePending(Transform& root) {
  for (Collider* c : root.gameObject().GetComponentsInChildren<Collider>(false)) {
    ColliderEntry* e = c->entry_;
    if (!e || e->world != this) continue;
    Unplace(*e);
    e->pending = true;
  }
}

BodyEntry* PhysicsWorld::FindBodyFor(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->entry_ && rb->entry_->world == this) return rb->entry_;
  }
  return nullptr;
}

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
  switch (e.place) {
    case P::None: break;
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
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
  e.alone = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *e.alone;
  o.setWorldTransform(ColliderPose(*e.collider));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  int flags = o.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (e.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  o.setCollisionFlags(flags);
  e.owner.parts = {&e};
  e.owner.body = followsBody ? e.body : nullptr;
  o.setUserPointer(&e.owner);
  if (followsBody) {
    world_->addRigidBody(&o, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    o.setActivationState(DISABLE_DEACTIVATION);
    if (e.body && e.body->body) e.body->body->setIgnoreCollisionCheck(&o, true);
  } else {
    world_->addRigidBody(&o, btBroadphaseProxy::StaticFilter,
                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    o.forceActivationState(ISLAND_SLEEPING);
  }
  e.place = ColliderEntry::Place::Alone;
}

void PhysicsWorld::PlaceCollider(ColliderEntry& e) {
  EnsureWorld();
  Collider& c = *e.collider;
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
      e.place = ColliderEntry::Place::Body;
      b->owner.parts.push_back(&e);
      b->shapeDirty = true;
      b->pending = true;
      anyPending_ = true;
    }
    return;
  }
  bool concave = e.shape->isConcave();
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
    e.child = batch_.compound->getNumChildShapes();
    batch_.compound->addChildShape(ColliderPose(c), e.shape.get());
    batch_.owner.parts.push_back(&e);
    e.place = ColliderEntry::Place::Batch;
    batch_.dirty = true;
    return;
  }
  AddAlone(e, e.moving, false);
}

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
  if (b.body) {
    world_->removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound.reset();
}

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
      b.compound->addChildShape(inv * ColliderPose(*parts[i]->collider), parts[i]->shape.get());
    }
    shape = b.compound.get();
  } else {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  }

  bool kinematic = rb.isKinematic();
  float mass = kinematic ? 0.f : std::max(1e-6f, rb.mass());
  btVector3 inertia(0, 0, 0);
  if (!kinematic && !parts.empty()) shape->calculateLocalInertia(mass, inertia);
  if (!kinematic && parts.empty()) inertia = btVector3(1, 1, 1) * mass * 0.4f * 0.25f;
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = 0;
  info.m_angularSleepingThreshold = 0;
  info.m_startWorldTransform = pose;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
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
  if (b.body && !rb.isKinematic()) b.body->forceActivationState(DISABLE_DEACTIVATION);
}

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
  btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
  int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
  int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
  int state = b.body->getActivationState();
  world_->removeRigidBody(b.body.get());
  world_->addRigidBody(b.body.get(), group, mask);
  b.body->forceActivationState(state);
}

namespace {
struct CcdSweep : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  const BodyEntry* body;
  btVector3 motion;
  CcdSweep(const btCollisionObject* me, const BodyEntry* b, const btVector3& from,
           const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(me), body(b), motion(to - from) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || !o->hasContactResponse()) return false;
    auto* owner = static_cast<const Owner*>(o->getUserPointer());
    if (owner && owner->body == body) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                      r.m_hitNormalLocal;
    if (n.dot(motion) >= 0) return m_closestHitFraction;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};
}  // namespace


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
    anyPending_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i]->pending) PlaceCollider(*colliders_[i]);
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry& b = *bodies_[i];
    Rigidbody& rb = *b.rb;
    if (b.pending || b.shapeDirty || rb.settingsVersion() != b.settings) {
      BuildBody(b);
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
        Wake(b);
      }
    }
  }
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
    if (e.place != P::Batch && !(e.place == P::Alone && !e.body)) continue;
    const Transform& t = *e.transform;
    if (t.version() == e.tversion) continue;
    e.tversion = t.version();
    if (glm::any(glm::notEqual(t.lossyScale(), e.builtScale))) {
      Unplace(e);
      PlaceCollider(e);
      continue;
    }
    if (e.place == P::Batch) {
      // Moved by code: out of the compound, into an object of its own that moves.
      Unplace(e);
      e.moving = true;
      e.shape = ShapeFor(c, e.builtScale);
      AddAlone(e, true, false);
    }
    anyMoving_ = true;
    if (!e.moving) {
      e.moving = true;
      e.alone->setCollisionFlags(e.alone->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    e.alone->setWorldTransform(ColliderPose(c));
    e.alone->forceActivationState(DISABLE_DEACTIVATION);
    e.movedThisStep = true;
    world_->updateSingleAabb(e.alone.get());
  }
  UpdateBatchAabb();
}

// ---- step --------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  if (colliders_.empty() && bodies_.empty()) return;
  if (dt <= 0) return;
  Sync();
  lastDt_ = dt;
  if (gravity_ != Physics::gravity) {
    gravity_ = Physics::gravity;
    world_->setGravity(ToBt(gravity_));
    for (auto& b : bodies_)
      if (b->body && !b->rb->isKinematic())
        b->body->setGravity(b->rb->useGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
  }

  int iterations = 1;
  for (auto& bp : bodies_) {
    BodyEntry& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    if (!body) continue;
    if (rb.isKinematic()) {
      if (b.movedThisStep) {
        body->forceActivationState(DISABLE_DEACTIVATION);
      } else {
        // Still: Bullet must not think it moves (it would wake what it touches).
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(ISLAND_SLEEPING);
      }
      continue;
    }
    if (rb.asleep_) continue;
    b.stepStart = body->getWorldTransform().getOrigin();
    iterations = std::max(iterations, rb.solverIterations());
    float lin = std::max(0.f, 1.f - rb.drag() * dt);
    float ang = std::max(0.f, 1.f - rb.angularDrag() * dt);
    btVector3 v = body->getLinearVelocity() * lin;
    btVector3 w = body->getAngularVelocity() * ang;
    float maxW = std::max(0.f, rb.maxAngularVelocity());
    if (w.length2() > maxW * maxW) w *= maxW / w.length();
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
  }
  for (auto& ep : colliders_) {
    if (!anyMoving_) break;
    ColliderEntry& e = *ep;
    if (!e.moving || !e.alone || e.body) continue;
    if (e.movedThisStep) continue;
    e.alone->setInterpolationWorldTransform(e.alone->getWorldTransform());
    e.alone->setLinearVelocity(btVector3(0, 0, 0));
    e.alone->setAngularVelocity(btVector3(0, 0, 0));
    e.alone->forceActivationState(ISLAND_SLEEPING);
  }
  btContactSolverInfo& si = world_->getSolverInfo();
  si.m_numIterations = iterations;
  si.m_restitutionVelocityThreshold = Physics::bounceThreshold;

  world_->stepSimulation(dt, 0);

  const int sleepSteps = std::max(1, int(std::lround(Physics::sleepDelaySeconds / dt)));
  for (auto& bp : bodies_) {
    BodyEntry& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    if (!body) continue;
    b.movedThisStep = false;
    if (rb.isKinematic()) {
      b.tversion = rb.transform().version();
    } else {
      if (rb.asleep_ && body->getActivationState() != ISLAND_SLEEPING) Wake(b);  // struck
      if (!rb.asleep_) {
        btVector3 w = body->getAngularVelocity();
        float maxW = std::max(0.f, rb.maxAngularVelocity());
        if (w.length2() > maxW * maxW) body->setAngularVelocity(w * (maxW / w.length()));
        // Mass-normalised kinetic energy.
        btVector3 v = body->getLinearVelocity();
        btVector3 wl = body->getWorldTransform().getBasis().transpose() * body->getAngularVelocity();
        btVector3 invI = body->getInvInertiaDiagLocal();
        float invM = body->getInvMass();
        float angular = 0;
        for (int k = 0; k < 3; ++k)
          if (invI[k] > 0 && invM > 0) angular += wl[k] * wl[k] / (invI[k] / invM);
        float energy = 0.5f * (v.length2() + angular);
        if (b.ccdRadius > 0) SweepBack(b);
        if (energy < rb.sleepThreshold()) {
          if (++rb.lowEnergySteps_ >= sleepSteps) PutToSleep(b);
        } else {
          rb.lowEnergySteps_ = 0;
        }
        const btTransform& tr = body->getWorldTransform();
        Transform& t = rb.transform();
        t.SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
        b.tversion = t.version();
      }
    }
    // Triggers on a body follow it.
    for (ColliderEntry* tr : b.triggers) {
      if (!tr->alone) continue;
      tr->alone->setWorldTransform(ColliderPose(*tr->collider));
      tr->alone->setInterpolationWorldTransform(tr->alone->getWorldTransform());
      tr->tversion = tr->collider->transform().version();
      world_->updateSingleAabb(tr->alone.get());
    }
  }
  if (anyMoving_)
    for (auto& ep : colliders_) ep->movedThisStep = false;

  std::vector<Event> events;
  GatherContacts(events);
  if (!unloading_) Deliver(events);
}

// ---- contacts ----------------------------------------------------------------

void PhysicsWorld::GatherContacts(std::vector<Event>& events) {
  std::unordered_map<PairKey, size_t, PairKeyHash> index;
  std::vector<PairNow> now;
  std::vector<PairKey> nowOrder;
  int n = dispatcher_->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
    int count = man->getNumContacts();
    if (count == 0) continue;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = man->getContactPoint(j);
      if (pt.getDistance() > kTouching) continue;
      ColliderEntry* ea = EntryOf(man->getBody0(), pt.m_index0);
      ColliderEntry* eb = EntryOf(man->getBody1(), pt.m_index1);
      if (!ea || !eb || ea == eb) continue;
      if (RbOf(ea) && RbOf(ea) == RbOf(eb)) continue;
      bool trigger = IsTrigger(ea) || IsTrigger(eb);
      if (!trigger && !DynamicBody(ea) && !DynamicBody(eb)) continue;
      bool flip = ea->collider->instanceId() > eb->collider->instanceId();
      if (flip) std::swap(ea, eb);
      PairKey key{ea->collider->instanceId(), eb->collider->instanceId()};
      auto [it, inserted] = index.try_emplace(key, now.size());
      if (inserted) {
        now.push_back({Ref<Collider>(ea->collider), Ref<Collider>(eb->collider), trigger, Vec3(0), {}});
        nowOrder.push_back(key);
      }
      PairNow& p = now[it->second];
      if (trigger) continue;
      // normalWorldOnB points from body1 towards body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (flip) normal = -normal;
      Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      p.points.push_back({point, normal, pt.getDistance(), ea->collider, eb->collider});
      p.impulse += normal * pt.getAppliedImpulse();
    }
  }
  // Enter / stay in manifold order, exits in the order the pairs began.
  for (size_t i = 0; i < now.size(); ++i) {
    auto it = pairs_.find(nowOrder[i]);
    bool stay = it != pairs_.end() && it->second.trigger == now[i].trigger;
    events.push_back({stay ? Phase::Stay : Phase::Enter, now[i]});
  }
  for (const PairKey& k : pairOrder_) {
    if (index.count(k)) continue;
    auto it = pairs_.find(k);
    if (it == pairs_.end()) continue;
    events.push_back({Phase::Exit, PairNow{it->second.a, it->second.b, it->second.trigger, Vec3(0), {}}});
  }
  std::vector<PairKey> order;
  std::unordered_map<PairKey, PairState, PairKeyHash> next;
  for (const PairKey& k : pairOrder_)
    if (index.count(k)) order.push_back(k);
  for (size_t i = 0; i < now.size(); ++i) {
    next[nowOrder[i]] = {now[i].a, now[i].b, now[i].trigger};
    if (!pairs_.count(nowOrder[i])) order.push_back(nowOrder[i]);
  }
  pairs_.swap(next);
  pairOrder_.swap(order);
}

namespace {

std::vector<Ref<Component>> ReceiversOf(Collider& c) {
  std::vector<Ref<Component>> out;
  auto add = [&](GameObject& go) {
    if (!go.activeInHierarchy() || go.dying()) return;
    for (auto& comp : go.components())
      if (!comp->lifecycle().destroyed && comp->lifecycle().awoken) out.emplace_back(comp.get());
  };
  add(c.gameObject());
  if (Rigidbody* rb = PhysicsWorld::BodyOf(c); rb && &rb->gameObject() != &c.gameObject())
    add(rb->gameObject());
  return out;
}

bool StillIn(const Collider* c) {
  return c && !c->lifecycle().destroyed && c->lifecycle().enabledCalled &&
         c->gameObject().activeInHierarchy();
}

Collision MakeCollision(Collider& self, Collider* other, const std::vector<ContactPoint>& pts,
                        bool selfIsA, const Vec3& impulse) {
  Collision col;
  col.thisCollider = &self;
  col.collider = other;
  if (other) {
    col.rigidbody = PhysicsWorld::BodyOf(*other);
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
    col.transform = &col.gameObject->transform();
    col.tag = col.gameObject->tag;
    col.name = col.gameObject->name;
  }
  Vec3 vSelf(0), vOther(0);
  if (Rigidbody* rb = PhysicsWorld::BodyOf(self)) vSelf = rb->velocity();
  if (col.rigidbody) vOther = col.rigidbody->velocity();
  col.relativeVelocity = vSelf - vOther;
  col.impulse = selfIsA ? impulse : -impulse;
  col.contacts.reserve(pts.size());
  for (const ContactPoint& p : pts) {
    ContactPoint q = p;
    if (!selfIsA) {
      q.normal = -q.normal;
      std::swap(q.thisCollider, q.otherCollider);
    }
    col.contacts.push_back(q);
  }
  return col;
}

void Send(Collider& self, Collider* other, bool trigger, int phase,
          const std::vector<ContactPoint>& pts, bool selfIsA, const Vec3& impulse) {
  auto receivers = ReceiversOf(self);
  if (trigger) {
    if (!other) return;
    for (auto& r : receivers) {
      Component* comp = r.get();
      if (!comp || !StillIn(&self) || !other) return;
      if (phase == 0) comp->OnTriggerEnter(*other);
      else if (phase == 1) comp->OnTriggerStay(*other);
      else comp->OnTriggerExit(*other);
    }
    return;
  }
  Collision col = MakeCollision(self, other, pts, selfIsA, impulse);
  for (auto& r : receivers) {
    Component* comp = r.get();
    if (!comp || !StillIn(&self)) return;
    if (phase == 0) comp->OnCollisionEnter(col);
    else if (phase == 1) comp->OnCollisionStay(col);
    else comp->OnCollisionExit(col);
  }
}

}  // namespace

void PhysicsWorld::Deliver(const std::vector<Event>& events) {
  delivering_ = true;
  for (const Event& ev : events) {
    Collider* a = ev.pair.a.get();
    Collider* b = ev.pair.b.get();
    int phase = ev.phase == Phase::Enter ? 0 : ev.phase == Phase::Stay ? 1 : 2;
    if (phase != 2 && (!StillIn(a) || !StillIn(b))) continue;
    if (a && StillIn(a)) Send(*a, b, ev.pair.trigger, phase, ev.pair.points, true, ev.pair.impulse);
    a = ev.pair.a.get();
    b = ev.pair.b.get();
    if (b && StillIn(b) && (phase == 2 || StillIn(a)))
      Send(*b, a, ev.pair.trigger, phase, ev.pair.points, false, ev.pair.impulse);
  }
  delivering_ = false;
}

void PhysicsWorld::DropPairsOf(Collider& c) {
  uint64_t id = c.instanceId();
  std::vector<std::pair<Ref<Collider>, bool>> survivors;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a == id || it->first.b == id) {
      Ref<Collider> other = it->first.a == id ? it->second.b : it->second.a;
      survivors.push_back({other, it->second.trigger});
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  if (survivors.empty()) return;
  std::erase_if(pairOrder_, [id](const PairKey& k) { return k.a == id || k.b == id; });
  if (unloading_) return;
  for (auto& sv : survivors)
    if (Collider* other = sv.first.get())
      if (Rigidbody* rb = other->attachedRigidbody()) rb->WakeUp();
  // The partner leaves now: the survivor hears the exit at once, while the
  // leaving collider still exists to be named.
  for (auto& [ref, trigger] : survivors) {
    Collider* other = ref.get();
    if (!other || !StillIn(other)) continue;
    Send(*other, &c, trigger, 2, {}, true, Vec3(0));
  }
}

// ---- queries -----------------------------------------------------------------

bool PhysicsWorld::QueryAccepts(const ColliderEntry* e, int mask, QueryTriggerInteraction q) const {
  if (!e || !e->collider) return false;
  if (!LayerMask::Contains(mask, e->collider->gameObject().layer)) return false;
  if (e->collider->isTrigger()) {
    bool hit = q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    if (!hit) return false;
  }
  return true;
}

namespace {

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
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_collisionObject, part);
    if (!accept(e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() *
                                           r.m_hitNormalLocal;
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
  float len = std::min(maxDistance, kMaxQueryDistance);
  if (!(len > 0)) return out;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
  RayAll cb;
  cb.closestOnly = false;
  cb.accept = [&](const ColliderEntry* e) { return QueryAccepts(e, mask, q); };
  world_->rayTest(from, to, cb);
  for (auto& h : cb.hits) {
    RaycastHit hit;
    hit.collider = h.e->collider;
    hit.distance = h.fraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = Normalized(FromBt(h.normal));
    hit.triangleIndex = h.triangle;
    out.push_back(hit);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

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
    bool probeIs0 = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderEntry* e = EntryOf(other, probeIs0 ? i1 : i0);
    if (cp.getDistance() > 0) return 0;
    if (!accept(e)) return 0;
    if (std::find(found.begin(), found.end(), e->collider) == found.end())
      found.push_back(e->collider);
    return 0;
  }
};

struct SweepAll : btCollisionWorld::ConvexResultCallback {
  std::function<bool(const ColliderEntry*)> accept;
  struct Hit {
    ColliderEntry* e;
    float fraction;
    btVector3 point, normal;
  };
  std::vector<Hit> hits;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_hitCollisionObject, part);
    if (!accept(e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           r.m_hitNormalLocal;
    for (auto& h : hits) {
      if (h.e == e) {
        if (r.m_hitFraction < h.fraction) h = {e, float(r.m_hitFraction), r.m_hitPointLocal, n};
        return m_closestHitFraction;
      }
    }
    hits.push_back({e, float(r.m_hitFraction), r.m_hitPointLocal, n});
    return m_closestHitFraction;
  }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int mask,
                                                   QueryTriggerInteraction q) {
  Sync();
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
                                                    const Vec3& dirIn, float maxDistance,
                                                    int mask, QueryTriggerInteraction q) {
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
    hit.distance = h.fraction * len;
    hit.point = FromBt(h.point);
    hit.normal = Normalized(FromBt(h.normal));
    out.push_back(hit);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

void PhysicsWorld::SweepBack(BodyEntry& b) {
  btRigidBody& body = *b.body;
  btVector3 from = b.stepStart;
  btVector3 to = body.getWorldTransform().getOrigin();
  btVector3 motion = to - from;
  // Only a step longer than half the body's size can jump over something.
  if (motion.length2() < (b.ccdRadius * 0.625f) * (b.ccdRadius * 0.625f)) return;
  btSphereShape sphere(b.ccdRadius);
  CcdSweep cb(&body, &b, from, to);
  btTransform t0(btQuaternion::getIdentity(), from), t1(btQuaternion::getIdentity(), to);
  world_->convexSweepTest(&sphere, t0, t1, cb, 0.f);
  if (!cb.hasHit()) return;
  btTransform t = body.getWorldTransform();
  t.setOrigin(from + motion * cb.m_closestHitFraction);
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  world_->updateSingleAabb(&body);
}

}  // namespace eng::physics_detail
