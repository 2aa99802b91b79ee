/*
 * Schedules the event once in Awake, so later changes to the delays have no effect. With the
 * defaults it is raised at 1, 4 and 7 seconds, and so on.
 */
#include "menus/periodic_event.h"

#include <algorithm>

#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<PeriodicEvent> reg("PeriodicEvent", [](auto& t) {
  t.Field("_initialDelay", &PeriodicEvent::_initialDelay);
  t.Field("_repeatDelay", &PeriodicEvent::_repeatDelay);
});
}  // namespace

void PeriodicEvent::Awake() {
  // The callback holds a Ref and tests it before raising the event.
  const eng::Ref<PeriodicEvent> self = this;
  auto raise = [self] {
    if (self) self->_action.Invoke();
  };
  const float first = std::max(0.f, _initialDelay);
  if (_repeatDelay > 0)
    InvokeRepeating(raise, first, _repeatDelay);
  else
    Invoke(raise, first);
}

}  // namespace golf
