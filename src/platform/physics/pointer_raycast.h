#pragma once
// Pointer callbacks on 3D objects: a press whose ray from the main camera first
// hits a collider goes to the components of that collider's object as
// OnPointerDown; OnDrag follows every frame while the press is held, and
// OnPointerUp on release, both to the same object wherever the pointer is.
// A press that the interface blocks (Input::IsPressBlocked) stops there.
//
// The ray comes from a replaceable provider (the camera module installs the main
// camera's); until one is set, a fixed camera pose stands in.

#include <functional>
#include <optional>

#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace eng {

class GameObject;

class PhysicsPointer {
 public:
  using RayProvider = std::function<std::optional<Ray>(Vec2 screenPoint)>;

  static void SetRayProvider(RayProvider provider);
  static bool hasRayProvider();
  // The stand-in camera: world pose and vertical field of view, over the screen
  // size Input reports.
  static void SetFallbackCamera(const Vec3& position, const Quat& rotation,
                                float verticalFovDegrees = 60.f);
  static std::optional<Ray> ScreenPointToRay(Vec2 screenPoint);

  // Layers the press ray considers.
  static inline int layerMask = Physics::DefaultRaycastLayers;

  // The object holding the current press, if any.
  static GameObject* pressed();
};

}  // namespace eng
