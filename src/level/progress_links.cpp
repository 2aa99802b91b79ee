/*
 * Gathers the level controller's side effects on other systems: it stops and restores the ball,
 * measures a ring, looks up a kit's multiplier and writes coins and unlocks to their stores.
 * FreezeBall and ThawBall work as a pair, with the caller holding the two velocities between them.
 * The lookups fall back to a neutral value with a log message when the scene or catalogue lacks
 * what they need.
 */
#include "level/progress_links.h"

#include "ball/player_controller.h"
#include "persistence/coins_save_system.h"
#include "persistence/level_save_system.h"
#include "persistence/mode_save_system.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "store/coins_controller.h"
#include "store/kit.h"
#include "store/so_reference.h"

namespace golf::links {

namespace {

constexpr const char* kLog = "level";

}  // namespace

// Both velocities are outputs. They are left untouched when there is no player or no rigidbody, so
// the caller should initialise them.
void FreezeBall(eng::GameObject* player, eng::Vec3& velocity, eng::Vec3& angularVelocity) {
  if (!player) return;
  if (auto* rb = player->GetComponent<eng::Rigidbody>()) {
    // Saved before the body is zeroed below; the other order would hand zeros to ThawBall.
    velocity = rb->velocity();
    angularVelocity = rb->angularVelocity();
    rb->SetVelocity(eng::Vec3(0));
    rb->SetAngularVelocity(eng::Vec3(0));
    rb->SetCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousSpeculative);
    rb->SetIsKinematic(true);
  }
  // Hides only the ball's renderer; the object stays active.
  if (auto* pc = player->GetComponent<PlayerController>())
    if (eng::MeshRenderer* r = pc->playerRenderer()) r->SetEnabled(false);
}

void ThawBall(eng::GameObject* player, const eng::Vec3& velocity,
              const eng::Vec3& angularVelocity) {
  if (!player) return;
  if (auto* pc = player->GetComponent<PlayerController>())
    if (eng::MeshRenderer* r = pc->playerRenderer()) r->SetEnabled(true);
  if (auto* rb = player->GetComponent<eng::Rigidbody>()) {
    // The body becomes dynamic again before the saved velocities are applied, since a kinematic
    // body is not moved by its velocity.
    rb->SetIsKinematic(false);
    // A fixed mode, not the one the ball had before FreezeBall, which does not save it.
    rb->SetCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
    rb->SetVelocity(velocity);
    rb->SetAngularVelocity(angularVelocity);
  }
}

float RingRadius(const std::string& tag) {
  eng::GameObject* ring = eng::GameObject::FindWithTag(tag);
  eng::SphereCollider* sphere = ring ? ring->GetComponent<eng::SphereCollider>() : nullptr;
  if (!sphere) {
    eng::Log::Error(kLog, "the lucky-shot course has no sphere collider tagged \"", tag, "\"");
    // As a ring radius, 0 holds only a ball exactly at the centre.
    return 0.f;
  }
  return sphere->bounds().extents.x;
}

int KitCoinMultiplier(int kitIndex) {
  const SO_Reference* catalogue = SO_Reference::instance.get();
  // The range test comes before the element is read, and an empty catalogue slot is treated like a
  // bad index. The fallback of 1 leaves a multiplied reward unchanged.
  if (!catalogue || kitIndex < 0 || kitIndex >= static_cast<int>(catalogue->kits.size()) ||
      !catalogue->kits[kitIndex]) {
    eng::Log::Warning(kLog, "kit ", kitIndex,
                      " is not in the catalogue; paying without a multiplier");
    return 1;
  }
  return catalogue->kits[kitIndex]->coinMultiplier;
}

void AddCoins(int coins) {
  if (CoinsController* wallet = CoinsController::instance.get()) {
    wallet->RewardCoins(coins);  // adds and saves at once
    return;
  }
  // Every scene that pays has a coin controller; a scene built without one still
  // pays, with the controller's own saturation.
  eng::Log::Warning(kLog, "no coin controller in this scene; paying ", coins,
                    " coins into the stored balance");
  // Loads, adds and saves in one step; the sum stops at the integer limit instead of overflowing.
  CoinsSaveSystem::SaveCoins(eng::SaturatingAdd(CoinsSaveSystem::LoadCoins(), coins));
}

void UnlockLevel(int modeIndex, int levelIndex) {
  LevelSaveSystem().UnlockLevel(modeIndex, levelIndex);
}
bool IsModeUnlocked(int modeIndex) { return ModeSaveSystem::CheckMode(modeIndex); }
void UnlockMode(int modeIndex) { ModeSaveSystem::UnlockMode(modeIndex); }

}  // namespace golf::links
