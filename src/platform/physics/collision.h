#pragma once
// What a contact callback receives. Contacts are gathered after each physics step
// and delivered per pair of colliders: OnCollisionEnter the first step they touch,
// OnCollisionStay each later step, OnCollisionExit the first step they no longer
// do (or at once, to the survivor, when the partner is disabled or destroyed).
// Triggers get OnTriggerEnter / Stay / Exit with the other collider.
//
// Receivers: the components of the collider's object, and of its Rigidbody's object
// when that is another one. Seen from the receiver, "other" is the partner.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};        // points from the other collider towards this one
  float separation = 0;  // negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  // The partner. collider is null when the partner has just been destroyed.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the partner's body, if any
  // The partner's Rigidbody object if it has one, else its collider's object.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // Kept as text so that an exit from a destroyed partner still says what it was.
  std::string tag;
  std::string name;
  // This collider (the receiver's).
  Collider* thisCollider = nullptr;
  // Velocity of this body minus the partner's, after the step.
  Vec3 relativeVelocity{0};
  // Total impulse the solver applied over the pair's contacts this step.
  Vec3 impulse{0};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
  bool CompareTag(std::string_view t) const { return tag == t; }
};

}  // namespace eng
