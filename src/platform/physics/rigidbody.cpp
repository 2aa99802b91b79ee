/*
 * Gives game code one body interface whether or not the object is in a physics world. While entry_
 * holds a Bullet body, velocity and pose are read from it and forces go to it; otherwise the
 * fields here and the Transform stand in. Settings that need a different Bullet body bump
 * settingsVersion_ through Changed, while gravity is applied to the live body directly. Velocity
 * writes, forces and torques are ignored while the body is kinematic, and non-zero ones wake a
 * sleeping body before they are applied.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/reflection.h"
#include "platform/physics/physics_world.h"

namespace eng {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
// Null both outside a world and for an entry that has no Bullet body yet, so callers need one test
// to choose between Bullet and the stored fields.
btRigidBody* BodyOf(physics_detail::BodyEntry* e) { return e ? e->body.get() : nullptr; }

[[maybe_unused]] const bool kNames = [] {
  EnumNames<CollisionDetectionMode>::names = {
      {CollisionDetectionMode::Discrete, "Discrete"},
      {CollisionDetectionMode::Continuous, "Continuous"},
      {CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
      {CollisionDetectionMode::ContinuousSpeculative, "ContinuousSpeculative"}};
  EnumNames<ForceMode>::names = {{ForceMode::Force, "Force"},
                                 {ForceMode::Acceleration, "Acceleration"},
                                 {ForceMode::Impulse, "Impulse"},
                                 {ForceMode::VelocityChange, "VelocityChange"}};
  return true;
}();
}  // namespace

// The world's entry refers to this component, so it is removed before the fields go away.
Rigidbody::~Rigidbody() {
  if (entry_) entry_->world->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
  // An equal value returns early, since each Changed call asks for a rebuild of the body.
  if (m == mass_) return;
  mass_ = m;
  Changed();
}

void Rigidbody::SetIsKinematic(bool k) {
  if (k == isKinematic_) return;
  if (btRigidBody* b = BodyOf(entry_); b && !isKinematic_) {
    velocity_ = FromBt(b->getLinearVelocity());
    angularVelocity_ = FromBt(b->getAngularVelocity());
  }
  isKinematic_ = k;
  // A body changing mode starts still and awake, where it is.
  velocity_ = Vec3(0);
  angularVelocity_ = Vec3(0);
  asleep_ = false;
  lowEnergySteps_ = 0;
  Changed();
}

// Needs no rebuild: the live body's own gravity is switched between the world value and zero. A
// kinematic body just stores the flag.
void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  if (btRigidBody* b = BodyOf(entry_); b && !isKinematic_)
    b->setGravity(g ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  if (m == detection_) return;
  detection_ = m;
  Changed();
}

void Rigidbody::SetConstraints(int c) {
  if (c == constraints_) return;
  constraints_ = c;
  Changed();
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = BodyOf(entry_)) return FromBt(b->getLinearVelocity());
  return velocity_;
}

// Stores the value as well as passing it to Bullet. Writing zero leaves a sleeping body asleep.
void Rigidbody::SetVelocity(Vec3 v) {
  if (isKinematic_) return;
  velocity_ = v;
  if (v != Vec3(0) && asleep_) WakeUp();
  if (btRigidBody* b = BodyOf(entry_)) b->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BodyOf(entry_)) return FromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (isKinematic_) return;
  angularVelocity_ = w;
  if (w != Vec3(0) && asleep_) WakeUp();
  if (btRigidBody* b = BodyOf(entry_)) b->setAngularVelocity(ToBt(w));
}

Vec3 Rigidbody::position() const {
  if (btRigidBody* b = BodyOf(entry_)) return FromBt(b->getWorldTransform().getOrigin());
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (btRigidBody* b = BodyOf(entry_)) return FromBt(b->getWorldTransform().getRotation());
  return transform().rotation();
}

// Moves the transform first, then the Bullet body, keeping the body's rotation. Recording the
// transform's new version in tversion marks this move as already applied; without it the world
// would see a transform changed by code and read the pose again. The last step wakes the body so
// that it reacts to its new place.
void Rigidbody::SetPosition(const Vec3& p) {
  transform().SetPosition(p);
  if (entry_ && entry_->body && !isKinematic_) {
    btTransform t = entry_->body->getWorldTransform();
    t.setOrigin(ToBt(p));
    entry_->world->Teleport(*entry_, t);
    entry_->tversion = transform().version();
    entry_->world->Wake(*entry_);
  }
}

void Rigidbody::SetRotation(const Quat& q) {
  transform().SetRotation(q);
  if (entry_ && entry_->body && !isKinematic_) {
    btTransform t = entry_->body->getWorldTransform();
    t.setRotation(ToBt(q));
    entry_->world->Teleport(*entry_, t);
    entry_->tversion = transform().version();
    entry_->world->Wake(*entry_);
  }
}

// A kinematic body's transform moved by code is a move (it pushes); a dynamic
// body's is a teleport.
void Rigidbody::MovePosition(const Vec3& p) {
  // Writes just the transform and leaves tversion as it was, so the world can still notice the
  // move.
  if (isKinematic_)
    transform().SetPosition(p);
  else
    SetPosition(p);
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (isKinematic_)
    transform().SetRotation(q);
  else
    SetRotation(q);
}

// Adds dv to the velocity whatever the mass. Without a Bullet body it collects in velocity_. With
// one, the linear factor scales each axis: a factor of (1,0,1) turns a dv of (2,3,0) into (2,0,0).
void Rigidbody::ApplyVelocityChange(const Vec3& dv, const Vec3* atPoint) {
  btRigidBody* b = BodyOf(entry_);
  if (!b) {
    velocity_ += dv;
    asleep_ = false;
    return;
  }
  if (asleep_) WakeUp();
  if (atPoint) {
    btVector3 rel = ToBt(*atPoint) - b->getWorldTransform().getOrigin();
    b->applyImpulse(ToBt(dv) / b->getInvMass(), rel);
  } else {
    b->setLinearVelocity(b->getLinearVelocity() + ToBt(dv) * b->getLinearFactor());
  }
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (isKinematic_) return;
  // The floor keeps the division below finite when the mass is zero or negative.
  float m = std::max(1e-6f, mass_);
  switch (mode) {
    case ForceMode::Impulse:
      // An impulse of (10,0,0) on a mass of 2 becomes a velocity change of (5,0,0).
      ApplyVelocityChange(f / m, nullptr);
      return;
    case ForceMode::VelocityChange:
      ApplyVelocityChange(f, nullptr);
      return;
    case ForceMode::Force:
    case ForceMode::Acceleration:
      // These two modes act over the next step, so without a body they are dropped.
      if (btRigidBody* b = BodyOf(entry_)) {
        if (f == Vec3(0)) return;
        if (asleep_) WakeUp();
        // Bullet divides by mass when it integrates, so an acceleration is multiplied by mass
        // first: 3 on a mass of 2 is applied as a force of 6.
        b->applyCentralForce(ToBt(mode == ForceMode::Force ? f : f * m));
      }
      return;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = BodyOf(entry_);
  if (!b) {
    // The point of application is lost here, so no spin results outside a world.
    AddForce(f, mode);
    return;
  }
  if (f == Vec3(0)) return;
  if (asleep_) WakeUp();
  float m = std::max(1e-6f, mass_);
  // Offset from the body's origin in world axes. Bullet adds the torque rel x f: a force of
  // (0,3,0) at offset (1,0,0) also gives a torque of (0,0,3).
  btVector3 rel = ToBt(p) - b->getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(ToBt(f * m), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(ToBt(f * m), rel);
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = BodyOf(entry_);
  if (!b) {
    // The other modes need the body's inertia or a coming step, so they have no effect here.
    if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
    return;
  }
  if (torque == Vec3(0)) return;
  if (asleep_) WakeUp();
  btVector3 t = ToBt(torque);
  // Inertia in world space, for the modes given per unit of inertia.
  btMatrix3x3 invI = b->getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      // Inverting the inverse tensor gives the world inertia I. Bullet later multiplies the torque
      // by the inverse again, which leaves the requested angular acceleration: with I = 2 about an
      // axis, 3 is applied as a torque of 6.
      b->applyTorque(invI.inverse() * t);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

void Rigidbody::WakeUp() {
  if (entry_)
    entry_->world->Wake(*entry_);
  else {
    asleep_ = false;
    // Restarts the count of quiet steps that leads to sleep.
    lowEnergySteps_ = 0;
  }
}

void Rigidbody::Sleep() {
  if (entry_)
    entry_->world->PutToSleep(*entry_);
  else {
    asleep_ = true;
    velocity_ = angularVelocity_ = Vec3(0);
  }
}

// Linear velocity plus w x r, with r measured from the body's origin in world axes. With no linear
// velocity and w = (0,0,2), a point 1 along x moves at (0,2,0).
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (btRigidBody* b = BodyOf(entry_))
    return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getWorldTransform().getOrigin()));
  return velocity_ + glm::cross(angularVelocity_, p - transform().position());
}

namespace {
TypeRegistration<Rigidbody> reg("Rigidbody", [](auto& t) {
  t.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
  t.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
  t.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
  t.Property("maxAngularVelocity", &Rigidbody::maxAngularVelocity,
             &Rigidbody::SetMaxAngularVelocity);
  t.Property("sleepThreshold", &Rigidbody::sleepThreshold, &Rigidbody::SetSleepThreshold);
  t.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
  t.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
  t.Property("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
             &Rigidbody::SetCollisionDetectionMode);
  t.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
  t.Property("solverIterations", &Rigidbody::solverIterations, &Rigidbody::SetSolverIterations);
  t.Property("solverVelocityIterations", &Rigidbody::solverVelocityIterations,
             &Rigidbody::SetSolverVelocityIterations);
  t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
  t.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
  // The typed null setter tells the template its type while leaving the property without a way to
  // write it.
  t.Property("IsSleeping", &Rigidbody::IsSleeping, static_cast<void (Rigidbody::*)(bool)>(nullptr));
  t.Method("WakeUp", &Rigidbody::WakeUp);
  t.Method("Sleep", &Rigidbody::Sleep);
});
}  // namespace

}  // namespace eng
