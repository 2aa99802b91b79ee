#include "services/device/in_app_review_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"InAppReviewManager", [] { InAppReviewManager::Instance.reset(); }};
eng::TypeRegistration<InAppReviewManager> reg("InAppReviewManager", [](auto& t) {
  t.Method("ShowReview", &InAppReviewManager::ShowReview);
});
}  // namespace

InAppReviewManager& InAppReviewManager::Ensure() {
  if (Instance) return *Instance;
  eng::GameObject* go = eng::GameObject::Create("In App Review Manager");
  eng::DontDestroyOnLoad(go);
  // Registered at once: while a scene is being built its Awake waits for the batch.
  Instance = go->AddComponent<InAppReviewManager>();
  return *Instance;
}

void InAppReviewManager::Awake() {
  if (!Instance) {
    Instance = this;
    eng::DontDestroyOnLoad(&gameObject());
  }
}

void InAppReviewManager::ShowReview() {
  // No review service on this platform yet.
  eng::Log::Info("review", "review prompt requested");
}

}  // namespace golf
