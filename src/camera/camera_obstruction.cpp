#include "camera/camera_obstruction.h"

#include <algorithm>

#include "ball/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"

namespace golf {

namespace {
// The sweep stops this far short of the ball, so the ball's own ground is not hit.
constexpr float kShortOfBall = 0.5f;

eng::GameObject* HitObject(const eng::RaycastHit& hit) {
  return hit.collider ? &hit.collider->gameObject() : nullptr;
}
}  // namespace

void CameraObstruction::Start() {
  instance = this;
  playerController = GetComponent<PlayerController>();
}

void CameraObstruction::Update() { CheckView(); }

std::vector<eng::RaycastHit> CameraObstruction::Sweep() const {
  const PlayerController* pc = playerController.get();
  eng::GameObject* camObject = pc ? pc->cam.get() : nullptr;
  if (!camObject)
    if (eng::Camera* main = eng::Camera::main()) camObject = &main->gameObject();
  if (!camObject || !pc) return {};
  const eng::Vec3 from = camObject->transform().position();
  const eng::Vec3 to = transform().position();
  const float distance = eng::Distance(from, to) - kShortOfBall;
  if (distance <= 0.f) return {};
  return eng::Physics::SphereCastAll(from, sphereCastRadius, eng::Normalized(to - from), distance,
                                     pc->levelArchitecture);
}

void CameraObstruction::SwitchMaterial(eng::Material& m, bool transparent) {
  // "_Surface", the shadow pass, the render queue, "_DstBlend", "_SrcBlend",
  // "_ZWrite": 1, off, 3000, 10, 5, 0 for the transparent mode; 0, on, 2000, 0,
  // 1, 1 for the opaque one.
  m.SetSurfaceTransparent(transparent);
}

// What the player sees of a blocking object: its own renderer or, for a piece whose
// drawing is kept apart from what the ball strikes (a pipe's shell), its children's.
std::vector<eng::MeshRenderer*> CameraObstruction::DrawnRenderers(eng::GameObject& object) {
  if (auto* own = object.GetComponent<eng::MeshRenderer>()) return {own};
  std::vector<eng::MeshRenderer*> out;
  for (eng::Transform* child : object.transform().children())
    if (auto* r = child->gameObject().GetComponent<eng::MeshRenderer>()) out.push_back(r);
  return out;
}

void CameraObstruction::SetTransparent(eng::GameObject& object, bool transparent) {
  const float wanted = transparent ? 1.f : 0.f;
  // The renderers' own copies: a material shared with other objects stays as it is.
  for (eng::MeshRenderer* renderer : DrawnRenderers(object))
    for (eng::Material* m : renderer->materials())
      if (m && m->GetFloat("_Surface") != wanted) SwitchMaterial(*m, transparent);
}

bool CameraObstruction::IsListed(const eng::GameObject* object) const {
  return std::any_of(obstructions.begin(), obstructions.end(),
                     [object](const eng::Ref<eng::GameObject>& o) { return o.get() == object; });
}

void CameraObstruction::CheckView() {
  const std::vector<eng::RaycastHit> hits = Sweep();
  for (const eng::RaycastHit& hit : hits) {
    eng::GameObject* object = HitObject(hit);
    if (!object || DrawnRenderers(*object).empty()) continue;
    SetTransparent(*object, true);
    if (!IsListed(object)) obstructions.emplace_back(object);
  }
  for (size_t i = obstructions.size(); i-- > 0;) {
    eng::GameObject* object = obstructions[i].get();
    if (!object) {  // destroyed with its course
      obstructions.erase(obstructions.begin() + long(i));
      continue;
    }
    const bool stillHit = std::any_of(hits.begin(), hits.end(), [object](const eng::RaycastHit& h) {
      return HitObject(h) == object;
    });
    if (stillHit) continue;
    SetTransparent(*object, false);
    obstructions.erase(obstructions.begin() + long(i));
  }
}

std::vector<std::string> CameraObstruction::obstructionNames() const {
  std::vector<std::string> names;
  for (const auto& o : obstructions)
    if (o) names.push_back(o->name);
  return names;
}

namespace {
eng::TypeRegistration<CameraObstruction> g_reg("CameraObstruction", [](auto& t) {
  t.Field("sphereCastRadius", &CameraObstruction::sphereCastRadius);
  t.Property("obstructions", &CameraObstruction::obstructionNames, nullptr);
});
eng::ResetHook g_reset{"CameraObstruction", [] { CameraObstruction::instance.reset(); }};
}  // namespace

}  // namespace golf
