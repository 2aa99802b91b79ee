/*
 * Chooses the friction or bounce of a contact from two surfaces, and turns a material into JSON
 * and back. The names of the combine rules are registered during static initialisation, so no call
 * is needed to set them up. Write and Read share one set of keys, so what one stores the other
 * restores.
 */
#include "platform/physics/physic_material.h"

#include <algorithm>

namespace eng {

namespace {
[[maybe_unused]] const bool kNames = [] {
  EnumNames<PhysicMaterialCombine>::names = {{PhysicMaterialCombine::Average, "Average"},
                                             {PhysicMaterialCombine::Minimum, "Minimum"},
                                             {PhysicMaterialCombine::Multiply, "Multiply"},
                                             {PhysicMaterialCombine::Maximum, "Maximum"}};
  return true;
}();
}  // namespace

// Relies on the enum's numeric order being the priority order, so renumbering the values changes
// results. Swapping the two sides gives the same answer: 0.4 with Average and 0.5 with Multiply
// takes Multiply and returns 0.2.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine ra, float b,
                              PhysicMaterialCombine rb) {
  switch (std::max(ra, rb)) {
    case PhysicMaterialCombine::Average:
      return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
  }
  // Reached only when the larger rule is a number outside the four enumerators.
  return (a + b) * 0.5f;
}

Json FieldCodec<PhysicMaterial>::Write(const PhysicMaterial& v, const RefContext* ctx) {
  Json j = Json::object();
  // An empty name is left out; Read then restores it as empty.
  if (!v.name.empty()) j["name"] = v.name;
  j["dynamicFriction"] = v.dynamicFriction;
  j["staticFriction"] = v.staticFriction;
  j["bounciness"] = v.bounciness;
  j["frictionCombine"] = FieldCodec<PhysicMaterialCombine>::Write(v.frictionCombine, ctx);
  j["bounceCombine"] = FieldCodec<PhysicMaterialCombine>::Write(v.bounceCombine, ctx);
  return j;
}

void FieldCodec<PhysicMaterial>::Read(const Json& j, PhysicMaterial& v, const RefContext* ctx) {
  // Reset first, so a reused object keeps nothing of its former values, even when the input is
  // rejected below.
  v = PhysicMaterial{};
  if (j.is_null()) return;
  if (!j.is_object()) throw FieldError("expected a physics material object", j);
  if (j.contains("name")) FieldCodec<std::string>::Read(j["name"], v.name, ctx);
  if (j.contains("dynamicFriction"))
    FieldCodec<float>::Read(j["dynamicFriction"], v.dynamicFriction, ctx);
  if (j.contains("staticFriction"))
    FieldCodec<float>::Read(j["staticFriction"], v.staticFriction, ctx);
  if (j.contains("bounciness")) FieldCodec<float>::Read(j["bounciness"], v.bounciness, ctx);
  if (j.contains("frictionCombine"))
    FieldCodec<PhysicMaterialCombine>::Read(j["frictionCombine"], v.frictionCombine, ctx);
  if (j.contains("bounceCombine"))
    FieldCodec<PhysicMaterialCombine>::Read(j["bounceCombine"], v.bounceCombine, ctx);
}

}  // namespace eng
