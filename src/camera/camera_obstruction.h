#pragma once
// Keeps the ball visible: every frame a sphere is swept from the camera
// towards the ball against the course layers; each course object hit that draws a
// mesh is switched to the transparent material mode and listed, and each listed
// object no longer hit is switched back to opaque and dropped from the list, in
// the same frame. An object hit through two colliders is listed once.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace eng {
class Material;
struct RaycastHit;
}  // namespace eng

namespace eng {
class MeshRenderer;
}

namespace golf {

class PlayerController;

class CameraObstruction : public eng::Component {
 public:
  static inline eng::Ref<CameraObstruction> instance;  // the latest started
  eng::Ref<PlayerController> playerController;
  // Objects whose materials are transparent now, in the order they were switched.
  std::vector<eng::Ref<eng::GameObject>> obstructions;
  float sphereCastRadius = 0.2f;

  void Start() override;
  void Update() override;

  // One view test: the sweep, then the switching (Update runs it every frame).
  void CheckView();
  // The switch applied to each material of an object's mesh renderer that is not
  // in that mode already ("_Surface" 1 transparent, 0 opaque). Objects without a
  // mesh renderer are left alone.
  static void SetTransparent(eng::GameObject& object, bool transparent);
  // The object's own renderer, or its direct children's when it has none.
  static std::vector<eng::MeshRenderer*> DrawnRenderers(eng::GameObject& object);
  // The transparent or opaque values of the switch on one material.
  static void SwitchMaterial(eng::Material& material, bool transparent);

  // The sweep's hits this frame (from the camera towards the ball).
  std::vector<eng::RaycastHit> Sweep() const;

  // The listed objects' names, for probes.
  std::vector<std::string> obstructionNames() const;

 private:
  bool IsListed(const eng::GameObject* object) const;
};

}  // namespace golf
