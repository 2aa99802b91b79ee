#pragma once
// The end-of-game panel's counter: the whole coin balance counts up when the panel
// opens, reaching it in about a thousand frames at most.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class EndGame : public eng::Component {
 public:
  eng::Ref<eng::GameObject> rewardText;

  void OnEnable() override;
  void Update() override;

 private:
  int total_ = 0, step_ = 0, shown_ = 0;
  bool counting_ = false;
};

}  // namespace golf
