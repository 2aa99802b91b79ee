/*
 * Sets the shot's constants on the ball's components, then dresses it from the catalogue in
 * SO_Reference. A kit changes the club and the ball separately, either by putting a material on
 * the default model or by hiding that model and spawning a template. TryKit and TryTrail reuse the
 * same child lookups and Spawn later in the level. All of this relies on the order of the ball's
 * children and on the names "Dragger", "Ready Circle" and "Trail".
 */
#include "ball/kit_set_up.h"

#include "ball/player_controller.h"
#include "ball/trajectory_projection.h"
#include "level/tutorial.h"
#include "menus/menu_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "store/kit.h"
#include "store/so_reference.h"
#include "store/trail.h"

namespace golf {

namespace {

constexpr const char* kLog = "kit";

// Passes null through, so a missing child simply yields no renderer.
eng::MeshRenderer* RendererOf(eng::Transform* t) {
  return t ? t->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
}

// The default ball is whatever stands first among the children, whatever its name; moving another
// child to the front would dress that one instead.
eng::MeshRenderer* DefaultBall(eng::Transform& ball) {
  return ball.childCount() > 0 ? RendererOf(ball.GetChild(0)) : nullptr;
}

eng::MeshRenderer* DefaultClub(eng::Transform& ball) {
  eng::Transform* dragger = ball.Find("Dragger");
  return dragger && dragger->childCount() > 0 ? RendererOf(dragger->GetChild(0)) : nullptr;
}

// An empty reference means there is nothing to add. A template error is logged and swallowed here,
// so one broken part does not stop the rest of the dressing.
void Spawn(const eng::TemplateRef& templ, eng::Transform& parent, const char* what) {
  if (templ.empty()) return;
  try {
    eng::Resources::Instantiate(templ.path, &parent);
  } catch (const eng::TemplateError& e) {
    eng::Log::Error(kLog, "cannot dress the ball with its ", what, ": ", e.what());
  }
}

}  // namespace

void KitSetUp::Start() { SetUpPlayer(); }

void KitSetUp::SetUpPlayer() {
  // The shot's constants, whatever the kit.
  if (auto* collider = GetComponent<eng::Collider>()) {
    // The settings are changed on a local value and take effect only once it is handed back to the
    // collider.
    eng::PhysicMaterial m = collider->sharedMaterial();
    m.dynamicFriction = 1.f;
    m.bounciness = 1.f;
    collider->SetSharedMaterial(m);
  }
  // This overrides the impact force set on the component in the scene.
  if (auto* pc = GetComponent<PlayerController>()) pc->impactForce = kImpactForce;
  // A trajectory length of 5 gives a multiplier of 2; the check keeps a length of zero out of the
  // division.
  if (auto* tp = GetComponent<TrajectoryProjection>())
    tp->forceMultiplier = tp->trajectoryLength > 0 ? float(10 / tp->trajectoryLength) : 0.f;

  const SO_Reference* catalogue = SO_Reference::instance.get();
  // The constants above are already in place by now, so the ball can still be played when there is
  // no catalogue.
  if (!catalogue || catalogue->kits.empty()) {
    eng::Log::Warning(kLog, "no catalogue: the ball keeps its default club and ball");
    return;
  }
  // The tutorial is played with the first kit, whichever one is selected in the menu.
  int index = Tutorial::IsTutorial ? 0 : MenuManager::Ensure().selectedKit;
  // The range is tested before the cast to size_t, which would turn a negative index into a huge
  // one.
  if (index < 0 || index >= int(catalogue->kits.size()) || !catalogue->kits[size_t(index)]) {
    eng::Log::Warning(kLog, "kit ", index, " is not in the catalogue; using the first kit");
    index = 0;
  }
  const Kit* kit = catalogue->kits[size_t(index)].get();
  // The fallback to kit 0 was not checked for an empty slot. If it is empty, the trail is skipped
  // as well.
  if (!kit) return;
  eng::Transform& ball = transform();

  if (kit->changeReadyCircleColor)
    if (eng::Transform* rc = ball.Find("Ready Circle"))
      if (auto* sr = rc->gameObject().GetComponent<eng::SpriteRenderer>())
        sr->color = kit->readyCircleColor;

  // Looked up before anything is spawned under "Dragger", while its first child is still the
  // default club.
  eng::MeshRenderer* club = DefaultClub(ball);
  if (kit->clubType == Kit::ClubType::MATERIAL) {
    if (club && kit->clubMaterial) club->SetSharedMaterial(kit->clubMaterial);
  } else if (eng::Transform* dragger = ball.Find("Dragger")) {
    if (club) club->gameObject().SetActive(false);
    Spawn(kit->clubPrefab, *dragger, "club");
  }
  eng::MeshRenderer* model = DefaultBall(ball);
  if (kit->ballType == Kit::BallType::MATERIAL) {
    if (model && kit->ballMaterial) model->SetSharedMaterial(kit->ballMaterial);
  } else {
    // The default model is hidden rather than destroyed, and the kit's ball is added directly
    // under the player's ball.
    if (model) model->gameObject().SetActive(false);
    Spawn(kit->ballPrefab, ball, "ball");
  }

  const int trail = SaveKeys::SelectedTrail.Get();
  // The stored number can point outside the catalogue or at an empty slot; the ball then goes
  // without a trail instead of getting a substitute.
  if (trail >= 0 && trail < int(catalogue->trails.size()) && catalogue->trails[size_t(trail)]) {
    if (eng::Transform* holder = ball.Find("Trail"))
      Spawn(catalogue->trails[size_t(trail)]->Prefab(), *holder, "trail");
  } else {
    eng::Log::Warning(kLog, "stored trail ", trail,
                      " is not in the catalogue; the ball has no trail");
  }
}

// Works through materials alone, so a part for which the kit has no material keeps its look. A bad
// index changes nothing, unlike in SetUpPlayer, which falls back to the first kit.
void KitSetUp::TryKit(int kitIndex) {
  const SO_Reference* catalogue = SO_Reference::instance.get();
  if (!catalogue || kitIndex < 0 || kitIndex >= int(catalogue->kits.size()) ||
      !catalogue->kits[size_t(kitIndex)]) {
    eng::Log::Warning(kLog, "cannot try kit ", kitIndex, ": not in the catalogue");
    return;
  }
  const Kit& kit = *catalogue->kits[size_t(kitIndex)];
  if (eng::MeshRenderer* club = DefaultClub(transform()); club && kit.clubMaterial)
    club->SetSharedMaterial(kit.clubMaterial);
  if (eng::MeshRenderer* model = DefaultBall(transform()); model && kit.ballMaterial)
    model->SetSharedMaterial(kit.ballMaterial);
}

void KitSetUp::TryTrail(int trailIndex) {
  const SO_Reference* catalogue = SO_Reference::instance.get();
  if (!catalogue || trailIndex < 0 || trailIndex >= int(catalogue->trails.size()) ||
      !catalogue->trails[size_t(trailIndex)]) {
    eng::Log::Warning(kLog, "cannot try trail ", trailIndex, ": not in the catalogue");
    return;
  }
  eng::Transform* holder = transform().Find("Trail");
  if (!holder) return;
  // The index was checked first, so a bad one leaves the current trail on. A good one removes it
  // before the new trail is added.
  if (holder->childCount() > 0) eng::Destroy(&holder->GetChild(0)->gameObject());
  Spawn(catalogue->trails[size_t(trailIndex)]->Prefab(), *holder, "trail");
}

namespace {
eng::TypeRegistration<KitSetUp> g_reg("KitSetUp", [](auto& t) {
  t.Method("TryKit", &KitSetUp::TryKit);
  t.Method("TryTrail", &KitSetUp::TryTrail);
});
// The class has no members of its own; registering it makes the type known under this name.
eng::TypeRegistration<TrailController> g_trail("TrailController");
}  // namespace

}  // namespace golf
