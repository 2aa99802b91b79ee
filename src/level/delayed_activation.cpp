/*
 * Start sets off two independent coroutines, one that shows objects and one that hides others, and
 * each works through its list once after its own delay.
 */
#include "level/delayed_activation.h"

#include "level/level_type.h"
#include "level/tutorial.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

namespace golf {

namespace {
eng::TypeRegistration<DelayedActivation> reg("DelayedActivation", [](auto& t) {
  t.Field("activationDelay", &DelayedActivation::activationDelay);
  t.Field("deactivationDelay", &DelayedActivation::deactivationDelay);
  t.Field("gameObjectsToActivate", &DelayedActivation::gameObjectsToActivate);
  t.Field("gameObjectsToDeactivate", &DelayedActivation::gameObjectsToDeactivate);
  t.Field("pausePanel", &DelayedActivation::pausePanel);
});

// Frame durations added up, as the sequences count.
eng::Routine WaitFrames(float seconds) {
  float passed = 0;
  // The test comes before the wait, so a delay of 0 or less returns without using up a frame.
  while (passed < seconds) {
    co_await eng::NextFrame{};
    passed += eng::Time::deltaTime;
  }
}
}  // namespace

void DelayedActivation::Start() {
  StartCoroutine(Activate());
  StartCoroutine(Deactivate());
}

eng::Routine DelayedActivation::Activate() {
  co_await WaitFrames(activationDelay);
  using Type = LevelType::Type;
  const Type type = LevelType::type;
  for (auto& object : gameObjectsToActivate) {
    // This guard works only with a pause panel set; without one, objects are shown in these levels
    // too.
    if (pausePanel && (type == Type::LUCKY_SHOT || type == Type::MINI_GAME || type == Type::PVP ||
                       Tutorial::IsTutorial))
      co_return;
    // An object passed over here is not tried again once the panel closes, as the list is walked
    // once.
    if (pausePanel && pausePanel->activeInHierarchy()) continue;
    if (object) object->SetActive(true);
  }
}

eng::Routine DelayedActivation::Deactivate() {
  co_await WaitFrames(deactivationDelay);
  for (auto& object : gameObjectsToDeactivate)
    if (object) object->SetActive(false);
}

}  // namespace golf
