#pragma once
// Surface properties of a collider. When two colliders touch, their values are
// combined by the rule of higher priority among the two (Maximum > Multiply >
// Minimum > Average), as game engines do.
//
// Bullet has one friction coefficient per contact: the dynamic friction is used
// (staticFriction is kept for templates and reads, but does not act).
// Bounciness acts only above Physics::bounceThreshold of approach speed.

#include <string>

#include "platform/core/reflection.h"

namespace eng {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  bool operator==(const PhysicMaterial&) const = default;

  static float Combine(float a, PhysicMaterialCombine ra, float b, PhysicMaterialCombine rb);
};

// In templates: { "dynamicFriction": 0.4, "bounciness": 0.2, "bounceCombine": "Maximum" };
// missing keys keep their defaults; null is the default material.
template <>
struct FieldCodec<PhysicMaterial> {
  static constexpr bool kIsReference = false;
  static Json Write(const PhysicMaterial& v, const RefContext*);
  static void Read(const Json& j, PhysicMaterial& v, const RefContext*);
};

}  // namespace eng
