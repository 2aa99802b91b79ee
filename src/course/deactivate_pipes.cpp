/*
 * Trigger callbacks hide and restore the listed objects in one of two ways chosen by `hidingType`:
 * switching the objects off, or making their materials transparent. In the second way `Start` has
 * to run first, because it gathers the materials that `SetTransparent` walks. Entering and leaving
 * apply the change to the whole list, while staying inside repeats it only where the state
 * differs.
 */
#include "course/deactivate_pipes.h"

#include "level/game_names.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace golf {

namespace {
// Declared ahead of `reg`, so within this file the enum names are filled in before the type is
// registered.
struct RegisterNames {
  RegisterNames() {
    using H = DeactivatePipes::HidingType;
    eng::EnumNames<H>::names = {{H::DEACTIVATION, "DEACTIVATION"},
                                {H::TRANSPARENCY, "TRANSPARENCY"}};
  }
} registerNames;

eng::TypeRegistration<DeactivatePipes> reg("DeactivatePipes", [](auto& t) {
  t.Field("gameObjects", &DeactivatePipes::gameObjects);
  t.Field("hidingType", &DeactivatePipes::hidingType);
});
}  // namespace

void DeactivatePipes::Start() {
  mats.clear();
  if (hidingType != HidingType::TRANSPARENCY) return;
  for (auto& go : gameObjects) {
    if (!go) continue;
    for (eng::Renderer* r : go->GetComponentsInChildren<eng::Renderer>(true))
      for (eng::Material* m : r->materials()) mats.push_back(m);
  }
}

bool DeactivatePipes::IsBall(const eng::Collider& other) {
  return other.gameObject().CompareTag(tags::kPlayer);
}

// `mats` keeps no link from a pointer back to its object, so a single dead entry rules out using
// the whole list.
bool DeactivatePipes::TargetsAlive() const {
  for (auto& go : gameObjects)
    if (!go) return false;
  return true;
}

// Dead references are skipped one by one here, so the remaining objects still switch. With
// `onlyChanged`, objects already in the wanted state are left untouched.
void DeactivatePipes::SetActiveAll(bool active, bool onlyChanged) {
  for (auto& go : gameObjects)
    if (go && (!onlyChanged || go->activeSelf() != active)) go->SetActive(active);
}

void DeactivatePipes::SetTransparent(bool transparent, bool onlyOpaque) {
  // A listed object destroyed since start took its materials with it.
  if (!TargetsAlive()) return;
  for (eng::Material* m : mats)
    if (!onlyOpaque || !m->isTransparent()) m->SetSurfaceTransparent(transparent);
}

void DeactivatePipes::OnTriggerEnter(eng::Collider& other) {
  if (!IsBall(other)) return;
  if (hidingType == HidingType::DEACTIVATION)
    SetActiveAll(false, false);
  else
    SetTransparent(true, false);
}

void DeactivatePipes::OnTriggerStay(eng::Collider& other) {
  if (!IsBall(other)) return;
  if (hidingType == HidingType::DEACTIVATION)
    SetActiveAll(false, true);
  else
    SetTransparent(true, true);
}

void DeactivatePipes::OnTriggerExit(eng::Collider& other) {
  if (!IsBall(other)) return;
  if (hidingType == HidingType::DEACTIVATION)
    SetActiveAll(true, false);
  else
    SetTransparent(false, false);
}

}  // namespace golf
