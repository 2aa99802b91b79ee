#include "services/device/in_app_review_manager.h"

#include <memory>

#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/sdk/review/review_service.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"InAppReviewManager", [] { InAppReviewManager::Instance.reset(); }};
eng::TypeRegistration<InAppReviewManager> reg("InAppReviewManager", [](auto& t) {
  t.Method("ShowReview", &InAppReviewManager::ShowReview);
  t.Property("reviewing", &InAppReviewManager::reviewing, nullptr);
});

}  // namespace

InAppReviewManager& InAppReviewManager::Ensure() {
  if (Instance) return *Instance;
  eng::GameObject* go = eng::GameObject::Create("In App Review Manager");
  eng::DontDestroyOnLoad(go);
  // Known at once: inside a scene build its Awake (which also sets it) runs later.
  auto* made = go->AddComponent<InAppReviewManager>();
  Instance = made;
  return *made;
}

bool InAppReviewManager::InAppReviewed() { return SaveKeys::InAppReview.Get() == 1; }
void InAppReviewManager::SetInAppReviewed(bool reviewed) {
  SaveKeys::InAppReview.Set(reviewed ? 1 : 0);
}

void InAppReviewManager::Awake() {
  // The first instance serves the run; a later copy stays but is not used.
  if (!Instance || Instance.get() == this) {
    Instance = this;
    eng::DontDestroyOnLoad(&gameObject());
  }
}

void InAppReviewManager::OnEnable() {
  if (!InAppReviewed()) hasService_ = true;
}

void InAppReviewManager::ShowReview() {
  if (InAppReviewed() || reviewing_) return;
  hasService_ = true;
  StartCoroutine(RequestReview());
}

// Built outside the sequence: g++ 12 mishandles lambda captures inside coroutines.
eng::sdk::ReviewService::Callback InAppReviewManager::Keep(std::shared_ptr<Answer> answer) {
  return [answer](const eng::sdk::ReviewResult& r) {
    answer->result = r;
    answer->done = true;
  };
}

eng::Routine InAppReviewManager::RequestReview() {
  reviewing_ = true;
  // The answers arrive on the main thread; the sequence waits on the shared record.
  answer_ = std::make_shared<Answer>();
  eng::sdk::ReviewService::RequestReviewFlow(Keep(answer_));
  co_await eng::WaitUntil{[this] { return answer_->done; }};
  if (!answer_->result.ok) {
    eng::Log::Warning("review", "1: In App Review Error: ", answer_->result.errorCode);
    reviewing_ = false;
    co_return;
  }
  const std::string info = answer_->result.reviewInfo;
  answer_ = std::make_shared<Answer>();
  eng::sdk::ReviewService::LaunchReviewFlow(info, Keep(answer_));
  co_await eng::WaitUntil{[this] { return answer_->done; }};
  reviewing_ = false;
  if (!answer_->result.ok) {
    eng::Log::Warning("review", "2: In App Review Error: ", answer_->result.errorCode);
    co_return;
  }
  RemoteConfigManager::Ensure().LogEvent("In_App_Review_Showed");
  SetInAppReviewed(true);
  hasService_ = false;
}

}  // namespace golf
