/*
 * Returns the clock fields, time scale and step limits included, to their defaults, on request or
 * through the reset hook.
 */
#include "platform/core/time.h"

#include "platform/core/reset_hooks.h"

namespace eng {

void Time::Reset() {
  deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0.f;
  timeScale = 1.f;
  fixedDeltaTime = 0.02f;
  fixedTime = 0.f;
  frameCount = 0;
  inFixedTimeStep = false;
  maximumDeltaTime = 0.3333333f;
}

namespace {
ResetHook resetTime{"Time", [] { Time::Reset(); }};
}

}  // namespace eng
