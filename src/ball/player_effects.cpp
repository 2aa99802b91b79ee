/*
 * Plays the ball's particle effects and the sounds that go with its impacts. Start finds or builds
 * one holder object per effect under the ball, and the effect methods rely on the references it
 * fills, skipping what is absent. The strike and full-power effects play in place on the ball,
 * while sparks, dust and the win effect are copied to the contact point or the hole. The pull or
 * the ball's speed is scaled to 0..1 and drives particle lifetime and size; for impacts the same
 * figure is handed to the audio manager.
 */
#include "ball/player_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "ball/player_controller.h"
#include "level/game_names.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace golf {

namespace {

eng::GameObject* Child(eng::Transform& t, const char* name) {
  eng::Transform* c = t.Find(name);
  return c ? &c->gameObject() : nullptr;
}

eng::ParticleSystem* SystemOf(eng::GameObject* go) {
  return go ? go->GetComponentInChildren<eng::ParticleSystem>(true) : nullptr;
}

// A copy of an effect holder at a contact, looking along its normal, gone after
// half a second.
eng::ParticleSystem* SpawnAtContact(eng::GameObject* templ, const eng::Collision& c) {
  // front() on an empty vector is undefined, so the contact list is tested before it is read.
  if (!templ || c.contacts.empty()) return nullptr;
  const eng::ContactPoint& p = c.contacts.front();
  eng::GameObject* copy = eng::Instantiate(*templ, p.point, eng::quat::LookRotation(p.normal));
  // A holder that EffectHolder made for copying is inactive, so the copy has to be switched on
  // before its system is played.
  copy->SetActive(true);
  eng::Destroy(copy, 0.5f);
  return SystemOf(copy);
}

constexpr const char* kLog = "effects";

// The ball's child `name` holding one effect. A ball template may give the effect
// inline or leave an empty holder (or none): the holder is then made and filled
// from the effect template "Effects/<name>". Holders that are copied at a contact
// or at the hole (`copied`) stay inactive; only their copies play.
eng::GameObject* EffectHolder(eng::Transform& ball, const char* name, bool copied) {
  eng::GameObject* holder = Child(ball, name);
  // Only a holder created here takes its active state from `copied`; one the ball already has
  // keeps its own.
  if (!holder) {
    holder = eng::GameObject::Create(name, &ball);
    holder->SetActive(!copied);
  }
  if (SystemOf(holder)) return holder;
  const std::string path = std::string("Effects/") + name;
  // A missing template is logged and the empty holder is still returned, so the effect methods
  // find no particle system in it and skip the visuals.
  if (!eng::Resources::Exists(path)) {
    eng::Log::Error(kLog, "the ball has no ", name, " effect and there is no template ", path);
    return holder;
  }
  try {
    eng::GameObject* effect = eng::Resources::Instantiate(path, &holder->transform());
    // A tag already set on the ball's own holder wins; only an untagged holder takes the
    // template's.
    if (holder->tag == "Untagged") holder->tag = effect->tag;
  } catch (const eng::TemplateError& e) {
    eng::Log::Error(kLog, "cannot load the ", name, " effect: ", e.what());
  }
  return holder;
}

}  // namespace

void PlayerEffects::Start() {
  playerController = GetComponent<PlayerController>();
  rb = GetComponent<eng::Rigidbody>();
  spark = EffectHolder(transform(), "Spark", true);
  fall = EffectHolder(transform(), "Fall", true);
  hit = EffectHolder(transform(), "Hit", false);
  win = EffectHolder(transform(), "Win", true);
  force = EffectHolder(transform(), "Force", false);
  forcePs = SystemOf(force.get());
  audioManager = GetComponent<AudioManager>();
}

void PlayerEffects::HitEffect() {
  // Without a controller the value last stored in lerpNormalized is used.
  if (playerController) lerpNormalized = playerController->LerpNormalized();
  eng::ParticleSystem* ps = SystemOf(hit.get());
  if (!ps) return;
  // Strength doubles every figure from end to end: p = 0 gives size 0.375 and lifetime 0.125, p =
  // 1 gives 0.75 and 0.25.
  const float p = std::clamp(lerpNormalized, 0.f, 1.f);
  ps->main.startLifetime = 0.125f * (1 + p);
  ps->main.startSize = 0.375f * (1 + p);
  ps->main.duration = 0.125f * (1 + p);
  ps->Play();
}

eng::ParticleSystem* PlayerEffects::SparkEffect(const eng::Collision& collision) {
  const eng::Vec3 v = rb ? rb->velocity() : eng::Vec3(0);
  // Only speed along the ground counts, and it saturates at 40. At 20, k is 0.5, which gives
  // lifetime 2, start speed 13.75 and size 0.5.
  const float k = std::min(std::sqrt(v.x * v.x + v.z * v.z) / 40.f, 1.f);
  eng::ParticleSystem* ps = SpawnAtContact(spark.get(), collision);
  if (ps) {
    ps->main.startLifetime = 1 + 2 * k;
    ps->main.startSpeed = 5 + 17.5f * k;
    ps->main.startSize = 0.25f + 0.5f * k;
    ps->Play();
  }
  // The sound does not depend on the sparks: it plays even when no copy could be made.
  if (AudioManager* a = audioManager.get()) {
    if (collision.CompareTag(tags::kWall))
      a->PlayWallSound(k);
    else
      a->PlayObstacleSound(k);
  }
  return ps;
}

eng::ParticleSystem* PlayerEffects::FallEffect(const eng::Collision& collision) {
  const float up = rb ? rb->velocity().y : 0.f;
  // Returning here also skips the fall sound, so a ball rolling or resting on the ground stays
  // silent. Without a rigidbody `up` is 0 and the method ends here too.
  if (up < 1.f) return nullptr;  // only a bounce makes dust
  const float k = std::clamp(up / 20.f, 0.f, 1.f);
  eng::ParticleSystem* ps = SpawnAtContact(fall.get(), collision);
  if (ps) {
    ps->main.startLifetime = 0.15f + 0.1f * k;
    ps->main.startSize = 0.5f + 0.5f * k;
    ps->main.startSpeed = 5 + 5 * k;
    ps->Play();
  }
  if (AudioManager* a = audioManager.get()) a->PlayFallSound(k);
  return ps;
}

void PlayerEffects::WinEffect() {
  if (!win || !playerController || !playerController->potArea) return;
  // The copy looks straight up; forward serves as the second axis because up would be parallel to
  // the view direction.
  eng::GameObject* copy =
      eng::Instantiate(*win, playerController->potArea->transform().position(),
                       eng::quat::LookRotation(eng::vec::up, eng::vec::forward));
  copy->SetActive(true);
  if (eng::ParticleSystem* ps = SystemOf(copy)) ps->Play();
}

void PlayerEffects::ForceEffect(bool start) {
  eng::ParticleSystem* ps = forcePs.get();
  if (!ps) return;
  // Play and Stop are called only on a change of state, so repeated calls with the same value do
  // not restart the particles.
  if (start && !ps->isPlaying()) ps->Play();
  if (!start && ps->isPlaying()) ps->Stop();
}

namespace {
eng::TypeRegistration<PlayerEffects> g_reg("PlayerEffects", [](auto& t) {
  t.Field("lerpNormalized", &PlayerEffects::lerpNormalized);
  t.Method("HitEffect", &PlayerEffects::HitEffect);
  t.Method("WinEffect", &PlayerEffects::WinEffect);
  t.Method("ForceEffect", &PlayerEffects::ForceEffect);
});
}  // namespace

}  // namespace golf
