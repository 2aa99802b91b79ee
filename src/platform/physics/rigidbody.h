#pragma once
// A simulated body. Its colliders are the ones on its object and on children
// without a body of their own. The body reads its pose from the Transform when it
// enters the world and whenever code moved the transform, and writes the
// simulated pose back after each step.
//
// Damping and sleep are the project's own (Bullet's damping is 0 and its
// deactivation off):
// - each step, velocity is scaled by max(0, 1 - drag * step) and angular velocity
//   by max(0, 1 - angularDrag * step); angular speed is capped at
//   maxAngularVelocity (radians per second);
// - a body whose mass-normalised kinetic energy, 0.5 * (v.v + w.(I/m)w), stays
//   below sleepThreshold for 0.4 s of steps sleeps (velocities zero); it wakes on
//   an impulse or force, a non-zero velocity write, a teleport, WakeUp, or a
//   contact with a moving body.
// Solver iterations: Bullet has one count per world, so a world runs with the
// largest solverIterations of its awake dynamic bodies (at least 1);
// solverVelocityIterations is kept but Bullet has no separate velocity pass.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

namespace physics_detail {
struct BodyEntry;
class PhysicsWorld;
}  // namespace physics_detail

enum class CollisionDetectionMode {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3,
};

enum class ForceMode {
  Force = 0,           // mass * distance / time^2, over the next step
  Acceleration = 5,    // distance / time^2, over the next step
  Impulse = 1,         // mass * distance / time, at once
  VelocityChange = 2,  // distance / time, at once
};

// Bit flags: freeze motion along or rotation about world axes.
enum RigidbodyConstraints : int {
  RigidbodyConstraintsNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d) { drag_ = d; }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d) { angularDrag_ = d; }
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float e) { sleepThreshold_ = e; }
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m);
  int constraints() const { return constraints_; }
  void SetConstraints(int c);
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int n) { solverIterations_ = n < 1 ? 1 : n; }
  int solverVelocityIterations() const { return solverVelocityIterations_; }
  void SetSolverVelocityIterations(int n) { solverVelocityIterations_ = n < 1 ? 1 : n; }

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  // The body's pose. Setting it teleports the body (and its transform).
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  // Kinematic bodies: move to this pose during the next step, pushing what they touch.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const { return asleep_; }
  void WakeUp();
  void Sleep();

  // Speed of the point of the body at a world position.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Bumped by changes that need the body rebuilt in its world.
  uint32_t settingsVersion() const { return settingsVersion_; }

 private:
  friend class physics_detail::PhysicsWorld;
  void Changed() { ++settingsVersion_; }
  void ApplyVelocityChange(const Vec3& dv, const Vec3* atPoint);

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.f;
  float sleepThreshold_ = 0.005f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  int constraints_ = 0;
  int solverIterations_ = 6;
  int solverVelocityIterations_ = 1;

  // Kept here while the body is outside a world; mirrored into Bullet while inside.
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  bool asleep_ = false;
  int lowEnergySteps_ = 0;
  uint32_t settingsVersion_ = 1;
  physics_detail::BodyEntry* entry_ = nullptr;
};

}  // namespace eng
