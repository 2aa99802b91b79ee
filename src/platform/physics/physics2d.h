#pragma once
// 2D physics on Box2D, for interface effects such as the coin burst: bodies,
// circle colliders, impulses, speed, ignored collider pairs, and contact
// callbacks. Each scene has its own 2D world, stepped at the fixed step.
//
// Positions are the transform's x and y (rotation about z), divided by
// Physics2D::unitsPerMeter for Box2D (Box2D moves a body at most 2 of its units
// per step: canvases in pixels want a scale of about 100). Velocities, forces and
// impulses are given and read in transform units.
//
// Contact callbacks go to components that also derive from Collision2DReceiver:
//   class CoinPhysics : public eng::Component, public eng::Collision2DReceiver {
//     void OnCollisionEnter2D(const eng::Collision2D& c) override { if (c.CompareTag("Coin")) ... }
//   };

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
namespace physics2d_detail {
struct Body2D;
class World2D;
}  // namespace physics2d_detail

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // this object's collider
  Rigidbody2D* rigidbody = nullptr;     // the other body
  GameObject* gameObject = nullptr;     // the other object
  std::string tag;                      // the other object's tag
  Vec2 relativeVelocity{0};
  std::vector<Vec2> contacts;  // world points (transform units)
  bool CompareTag(std::string_view t) const { return tag == t; }
};

class Collision2DReceiver {
 public:
  virtual ~Collision2DReceiver() = default;
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
};

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;
  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D t);
  float mass() const { return mass_; }
  void SetMass(float m);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float g);
  // Box2D damping: velocity scaled by 1 / (1 + step * drag) each step.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool f);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float w);
  // Length of the velocity.
  float speed() const { return glm::length(velocity()); }
  Vec2 position() const;

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  bool IsSleeping() const;
  void WakeUp();

 private:
  friend class physics2d_detail::World2D;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.f;
  float gravityScale_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  Vec2 velocity_{0};
  float angularVelocity_ = 0;
  physics2d_detail::Body2D* body_ = nullptr;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  Rigidbody2D* attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }

 protected:
  void Changed();

 private:
  friend class physics2d_detail::World2D;
  bool isTrigger_ = false;
  Vec2 offset_{0};
  float friction_ = 0.4f;
  float bounciness_ = 0.f;
  physics2d_detail::World2D* world_ = nullptr;
  void* fixture_ = nullptr;  // b2Fixture
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    Changed();
  }

 private:
  float radius_ = 0.5f;
};

class Physics2D {
 public:
  static inline Vec2 gravity{0, -9.81f};
  static inline float unitsPerMeter = 1.f;
  static inline int velocityIterations = 8;
  static inline int positionIterations = 3;

  // Contacts between the two stop (an existing touch ends at the next step).
  static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
};

}  // namespace eng
