// Stepping a physics world: the Bullet world that prunes a rolling ball's stale contact
// points before solving, the fixed step with the project's drag and sleep rule, and the
// swept-sphere pass that stops fast bodies passing through thin walls.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_internal.h"

namespace eng::physics_detail {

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

// The swept sphere of a fast body: the first thing it would have passed through,
// ignoring itself, its own body, triggers and surfaces it moves away from.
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
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion) >= 0) return m_closestHitFraction;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};
}  // namespace

std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* dispatcher,
                                                           btBroadphaseInterface* broadphase,
                                                           btConstraintSolver* solver,
                                                           btCollisionConfiguration* config) {
  return std::make_unique<World>(dispatcher, broadphase, solver, config);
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
        btVector3 wl =
            body->getWorldTransform().getBasis().transpose() * body->getAngularVelocity();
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
