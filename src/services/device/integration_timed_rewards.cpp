/*
 * Listens for reward claims while enabled, adds each amount found to a stored running total, pays
 * coin rewards to the balance as well, and then saves the stored settings.
 */
#include "services/device/integration_timed_rewards.h"

#include "persistence/coins_save_system.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/sdk/timed_rewards/timed_rewards.h"
#include "platform/storage/stored_settings.h"
#include "store/coins_controller.h"

namespace golf {

namespace {
eng::TypeRegistration<IntegrationTimedRewards> reg("IntegrationTimedRewards");
}  // namespace

void IntegrationTimedRewards::OnEnable() {
  listener_ = eng::sdk::TimedRewards::Instance().OnClaim.AddListener([this](int i) { OnClaim(i); });
}

void IntegrationTimedRewards::OnDisable() {
  // The listener captures this, so it has to be removed here; zeroing the id makes a repeated call
  // harmless.
  if (listener_) eng::sdk::TimedRewards::Instance().OnClaim.RemoveListener(listener_);
  listener_ = 0;
}

void IntegrationTimedRewards::OnClaim(int index) {
  const auto reward = eng::sdk::TimedRewards::Instance().GetReward(index);
  if (!reward) return;
  eng::Log::Info("timed-rewards", "claimed ", reward->amount, " ", reward->unit);
  SaveKeys::MyRewardKey.Set(SaveKeys::MyRewardKey.Get() + reward->amount);
  // The running total alone pays nothing: coin rewards go to the balance too.
  if (reward->unit == "coins") {
    // A live controller takes the payment itself; without one, the saved balance is read, raised
    // and written back.
    if (CoinsController* coins = CoinsController::instance.get())
      coins->RewardCoins(reward->amount);
    else
      CoinsSaveSystem::SaveCoins(CoinsSaveSystem::LoadCoins() + reward->amount);
  }
  eng::StoredSettings::Save();
}

}  // namespace golf
