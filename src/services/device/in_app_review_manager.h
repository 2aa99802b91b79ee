#pragma once
// Asks the store for a review prompt. The first instance serves the run.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class InAppReviewManager : public eng::Component {
 public:
  static inline eng::Ref<InAppReviewManager> Instance;

  void Awake() override;
  void ShowReview();

  static InAppReviewManager& Ensure();
};

}  // namespace golf
