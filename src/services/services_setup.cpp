/*
 * Brings up the run-long services, each at most once. Four of them look after their own single
 * instance through Ensure; the other three share one object, found again by its name.
 */
#include "services/services_setup.h"

#include "platform/core/game_object.h"
#include "platform/sdk/timed_rewards/timed_rewards.h"
#include "services/device/attribution_manager.h"
#include "services/device/custom_quality_settings.h"
#include "services/device/debug_manager.h"
#include "services/device/in_app_review_manager.h"
#include "services/device/integration_timed_rewards.h"
#include "services/remote_config/connection_detector.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

void EnsureServices() {
  RemoteConfigManager::Ensure();
  ConnectionDetector::Ensure();
  CustomQualitySettings::Ensure();
  InAppReviewManager::Ensure();
  // The object's name is the only guard for this group, so the searched and the created name must
  // stay equal, or another call would add a second set. A component added to the list belongs
  // inside this block.
  if (!eng::GameObject::Find("Device Services")) {
    eng::GameObject* go = eng::GameObject::Create("Device Services");
    eng::DontDestroyOnLoad(go);
    go->AddComponent<AttributionManager>();
    go->AddComponent<IntegrationTimedRewards>();
    go->AddComponent<DebugManager>();
    // Runs only when the group is first created, not on repeated calls.
    eng::sdk::TimedRewards::Instance().Refresh();
  }
}

}  // namespace golf
