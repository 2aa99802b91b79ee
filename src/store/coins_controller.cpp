/*
 * Holds the coin balance between the save and the menu's counter. Start loads it and shows it;
 * rewards and purchases change the copy in memory and save it at once. Other code reaches the
 * controller through instance, which Awake sets.
 */
#include "store/coins_controller.h"

#include <limits>

#include "persistence/coins_save_system.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"CoinsController", [] { CoinsController::instance.reset(); }};
eng::TypeRegistration<CoinsController> reg("CoinsController", [](auto& t) {
  t.Field("coins", &CoinsController::coins);
  t.Method("RewardCoins", &CoinsController::RewardCoins);
  t.Method("SetCoinValues", &CoinsController::SetCoinValues);
  t.Method("PopulateCoins", &CoinsController::PopulateCoins);
  t.Method("SingletonController", &CoinsController::SingletonController);
});

}  // namespace

void CoinsController::Awake() { SingletonController(); }

void CoinsController::Start() {
  // Loading comes first, or the counter would show the balance from before the load.
  PopulateCoins();
  SetCoinValues();
}

void CoinsController::SingletonController() { instance = this; }

void CoinsController::RewardCoins(int reward) {
  coins = eng::SaturatingAdd(coins, reward);
  CoinsSaveSystem::SaveCoins(coins);
}

bool CoinsController::MakePurchase(int price) {
  // A price equal to the balance is accepted: 500 coins against a price of 500 leaves 0.
  if (coins < price) return false;
  // The price is widened before it is negated, as negating the lowest int would overflow.
  coins = eng::SaturatingAdd(coins, -static_cast<long long>(price));
  CoinsSaveSystem::SaveCoins(coins);
  SetCoinValues();
  return true;
}

void CoinsController::SetCoinValues() {
  if (!menuSceneHelper) menuSceneHelper = gameObject().GetComponentByTypeName("MenuSceneHelper");
  eng::Component* helper = menuSceneHelper.get();
  if (!helper) return;  // the game scene has no coin counter
  if (!eng::CallMethod(*helper, "SetTexts", coins))
    eng::Log::Warning("coins", "MenuSceneHelper on '", gameObject().name,
                      "' has no SetTexts method; the coin counter is not updated");
}

void CoinsController::PopulateCoins() { coins = CoinsSaveSystem::LoadCoins(); }

}  // namespace golf
