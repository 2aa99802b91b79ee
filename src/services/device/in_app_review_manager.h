#pragma once
// Asks the store for a review prompt once the player has won a few levels. The first
// instance serves the run. After a successful review nothing is asked again; an error
// leaves the way open for the next qualifying win.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/sdk/review/review_service.h"

namespace golf {

class InAppReviewManager : public eng::Component {
 public:
  static inline eng::Ref<InAppReviewManager> Instance;

  void Awake() override;
  void OnEnable() override;
  void ShowReview();

  // The stored "InAppReview" is 1.
  static bool InAppReviewed();
  static void SetInAppReviewed(bool reviewed);

  // A review flow is being requested or shown.
  bool reviewing() const { return reviewing_; }

  static InAppReviewManager& Ensure();

 private:
  eng::Routine RequestReview();

  struct Answer {
    bool done = false;
    eng::sdk::ReviewResult result;
  };
  static eng::sdk::ReviewService::Callback Keep(std::shared_ptr<Answer> answer);
  std::shared_ptr<Answer> answer_;
  bool hasService_ = false;
  bool reviewing_ = false;
};

}  // namespace golf
