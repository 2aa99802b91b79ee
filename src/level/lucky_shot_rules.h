#pragma once
// The lucky-shot level's rules: which ring the resting ball is in, what the result
// panels say about the plays left, and the free-play timer.

#include <string>

#include "platform/core/clock.h"

namespace golf {

struct LuckyShotResult {
  std::string code;  // "L" inner ring, "M" middle, "S" outer, "X" outside
  int coins = 0;
};

struct LuckyShotRings {
  float smallRadius = 0, mediumRadius = 0, bigRadius = 0;  // inner, middle, outer
  int smallReward = 0, medReward = 0, bigReward = 0;       // outer, middle, inner ring coins
};

// The first ring that holds the ball decides; a ball exactly on a radius is inside it.
LuckyShotResult ScoreLuckyShot(float distance, const LuckyShotRings& rings);

// "1 Shot Available", "3 Shots Available".
std::string LuckyShotsAvailableText(int plays);

// A span as two-digit hours, minutes and seconds joined by " : ".
std::string CountdownText(int64_t seconds);

// What the free-play timer does this frame.
struct FreePlayTimerStep {
  enum class Action { None, ShowCountdown, RefreshPlays, GrantFreePlay } action = Action::None;
  std::string countdown;  // ShowCountdown
};

// One frame of the free-play timer while a result panel is open. `plays` is the free
// plus banked plays; the two flags are the timer's one-shot guards, updated here.
FreePlayTimerStep StepFreePlayTimer(int plays, const eng::DateTime& next, const eng::DateTime& now,
                                    bool& freeShotTaken, bool& freePlayGranted);

}  // namespace golf
