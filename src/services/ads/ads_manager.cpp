#include "services/ads/ads_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"AdsManager", [] { AdsManager::Instance.reset(); }};
eng::TypeRegistration<AdsManager> reg("AdsManager", [](auto& t) { t.ExecutionOrder(-990); });

void Log(const std::string& event) { RemoteConfigManager::Ensure().LogEvent(event); }
}  // namespace

AdsManager& AdsManager::Ensure() {
  if (Instance) return *Instance;
  eng::GameObject* go = eng::GameObject::Create("Ads Manager");
  eng::DontDestroyOnLoad(go);
  // Known at once: inside a scene build its Awake (which also sets it) runs later.
  auto* made = go->AddComponent<AdsManager>();
  Instance = made;
  return *made;
}

void AdsManager::Awake() {
  // The first facade serves the run; a second one stays in place unregistered.
  if (!Instance) {
    Instance = this;
    eng::DontDestroyOnLoad(&gameObject());
  }
}

bool AdsManager::CanShow_Ads() const {
  // No ad network is connected in this build: the game behaves as a phone offline.
  return false;
}

void AdsManager::ShowRewarded(int, bool, Callback, Callback, Callback, Callback) {
  Log("Game_RVD_Offline_Click");
  Log("rewarded_click");
  Log("offline_rewarded_click");
}

void AdsManager::ShowInterstitial(int, bool, Callback, Callback, Callback) {
  Log("interstitial_call");
  Log("offline_interstitial_call");
}

void RequestRewarded(std::function<void()> grant) {
  Log("rewarded_click");
  AdsManager::Ensure().ShowRewarded(
      -1, true, [] { Log("rewarded_showed"); }, nullptr, [] { Log("rewarded_failed"); },
      [grant = std::move(grant)] {
        if (grant) grant();
        Log("rewarded_received");
      });
}

void RequestInterstitial() { AdsManager::Ensure().ShowInterstitial(-1, true, nullptr, nullptr, nullptr); }

}  // namespace golf
