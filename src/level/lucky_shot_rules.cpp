/*
 * Scores a resting ball against three rings, words the plays left and the countdown, and advances
 * the free-play timer by one frame. The functions hold no state; the timer's two guards belong to
 * the caller and must persist between frames.
 */
#include "level/lucky_shot_rules.h"

#include <cstdio>

namespace golf {

LuckyShotResult ScoreLuckyShot(float distance, const LuckyShotRings& rings) {
  // Tested from the inside out, because a ball in the inner ring is also within the larger radii.
  if (distance <= rings.smallRadius) return {"L", rings.bigReward};
  if (distance <= rings.mediumRadius) return {"M", rings.medReward};
  if (distance <= rings.bigRadius) return {"S", rings.smallReward};
  return {"X", 0};
}

std::string LuckyShotsAvailableText(int plays) {
  return std::to_string(plays) + (plays == 1 ? " Shot" : " Shots") + " Available";
}

std::string CountdownText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // 3725 seconds gives 01 : 02 : 05. Hours do not wrap at 24.
  const long long h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
  char out[64];
  std::snprintf(out, sizeof out, "%02lld : %02lld : %02lld", h, m, s);
  return out;
}

FreePlayTimerStep StepFreePlayTimer(int plays, const eng::DateTime& next, const eng::DateTime& now,
                                    bool& freeShotTaken, bool& freePlayGranted) {
  using Action = FreePlayTimerStep::Action;
  FreePlayTimerStep step;
  const bool waiting = next > now;
  if (plays == 0 && waiting) {
    step.action = Action::ShowCountdown;
    step.countdown = CountdownText(eng::SecondsBetween(now, next));
    // Rearms the guard, so a play gained during the wait causes one refresh.
    freeShotTaken = false;
    return step;
  }
  if (plays >= 1 && waiting) {
    if (freeShotTaken) return step;
    freeShotTaken = true;
    step.action = Action::RefreshPlays;
    return step;
  }
  if (freePlayGranted) return step;
  freePlayGranted = true;
  step.action = Action::GrantFreePlay;
  return step;
}

}  // namespace golf
