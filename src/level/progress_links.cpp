#include "level/progress_links.h"

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "persistence/coins_save_system.h"
#include "persistence/level_save_system.h"
#include "persistence/mode_save_system.h"
#include "platform/core/reflection.h"
#include "store/coins_controller.h"
#include "store/kit.h"
#include "store/so_reference.h"

namespace golf::links {

namespace {

constexpr const char* kLog = "level";

int IntField(const eng::Component* c, std::string_view field) {
  if (!c) return 0;
  try {
    return eng::GetField(*c, field).get<int>();
  } catch (const std::exception& e) {
    eng::Log::Error(kLog, e.what());
    return 0;
  }
}

eng::Component* ByType(const eng::GameObject* go, std::string_view type) {
  return go ? go->GetComponentByTypeName(type) : nullptr;
}

}  // namespace

int HudShotsAllowed(const eng::Component* hud) { return IntField(hud, "shotsAllowed"); }
int HudShotsPlayed(const eng::Component* hud) { return IntField(hud, "ShotsPlayed"); }

void AddShotsAllowed(eng::Component* hud, int shots) {
  if (!hud) return;
  eng::SetField(*hud, "shotsAllowed", IntField(hud, "shotsAllowed") + shots);
}

bool BoolField(const eng::GameObject* player, std::string_view field) {
  eng::Component* pc = ByType(player, "PlayerController");
  if (!pc) return false;
  try {
    return eng::GetField(*pc, field).get<bool>();
  } catch (const std::exception& e) {
    eng::Log::Error(kLog, e.what());
    return false;
  }
}

bool BallShotReady(const eng::GameObject* player) { return BoolField(player, "shotReady"); }
bool BallShotStarted(const eng::GameObject* player) { return BoolField(player, "shotStarted"); }

PlayerController* BallController(const eng::GameObject*) { return nullptr; }

void FreezeBall(eng::GameObject*, eng::Vec3&, eng::Vec3&) {}
void ThawBall(eng::GameObject*, const eng::Vec3&, const eng::Vec3&) {}

void SetReadyCircleVisible(eng::Component* readyCircle, bool visible) {
  if (readyCircle) eng::CallMethod(*readyCircle, "Visible", visible);
}

float RingRadius(const std::string&) { return 0.f; }

int KitCoinMultiplier(int kitIndex) {
  const SO_Reference* catalogue = SO_Reference::instance.get();
  if (!catalogue || kitIndex < 0 || kitIndex >= static_cast<int>(catalogue->kits.size()) ||
      !catalogue->kits[kitIndex]) {
    eng::Log::Warning(kLog, "kit ", kitIndex, " is not in the catalogue; paying without a multiplier");
    return 1;
  }
  return catalogue->kits[kitIndex]->coinMultiplier;
}

void AddCoins(int coins) {
  if (CoinsController* wallet = CoinsController::instance.get()) {
    wallet->coins += coins;
    CoinsSaveSystem::SaveCoins(wallet->coins);
    return;
  }
  // No coin controller in this scene: pay into the stored balance all the same.
  CoinsSaveSystem::SaveCoins(CoinsSaveSystem::LoadCoins() + coins);
}

void UnlockLevel(int modeIndex, int levelIndex) { LevelSaveSystem().UnlockLevel(modeIndex, levelIndex); }
bool IsModeUnlocked(int modeIndex) { return ModeSaveSystem::CheckMode(modeIndex); }
void UnlockMode(int modeIndex) { ModeSaveSystem::UnlockMode(modeIndex); }

void PlaySound(eng::Component* audioManager, const std::string& operation) {
  if (audioManager) eng::CallMethod(*audioManager, operation);
}

void StopLoop(eng::Component* audioManager, const std::string& operation) {
  if (audioManager) eng::CallMethod(*audioManager, operation, eng::Json::array({0.0, false}));
}

eng::GameObject* FirstTextIn(eng::GameObject* root) { return root; }

}  // namespace golf::links
