#pragma once
// Shows some objects and hides others a while after its own object starts: praise
// texts that fade out, hints that appear late. With a pause panel set, objects are
// not shown while it is open, and nothing is shown in bonus, match or tutorial levels.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class DelayedActivation : public eng::Component {
 public:
  float activationDelay = 0.f;
  float deactivationDelay = 0.f;
  std::vector<eng::Ref<eng::GameObject>> gameObjectsToActivate;
  std::vector<eng::Ref<eng::GameObject>> gameObjectsToDeactivate;
  eng::Ref<eng::GameObject> pausePanel;

  void Start() override;

 private:
  eng::Routine Activate();
  eng::Routine Deactivate();
};

}  // namespace golf
