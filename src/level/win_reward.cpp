/*
 * Works out a win's coins and steps the displayed count towards them in whole coins.
 */
#include "level/win_reward.h"

namespace golf {

WinReward ComputeWinReward(int coinMultiplier, int levelReward, int allowed, int played,
                           int modeBonus) {
  WinReward r;
  r.levelReward = levelReward;
  // With 3 allowed, 1 played, a mode bonus of 20, a level reward of 100 and multiplier 2, the
  // bonus is 40 and the total 280.
  r.bonus = (allowed - played) * modeBonus;
  r.total = coinMultiplier * (levelReward + r.bonus);
  return r;
}

// From 0 to 250 the step is 2; from 0 to 50 it truncates to 0, and Advance jumps.
RewardCount::RewardCount(int from, int to) : shown_(from), to_(to), step_((to - from) / 100) {}

int RewardCount::Advance() {
  if (done()) return shown_;
  if (step_ == 0) {
    shown_ = to_;
    return shown_;
  }
  const int next = shown_ + step_;
  // Counting down (a smaller target) stops on the target the same way.
  if ((step_ > 0 && next > to_) || (step_ < 0 && next < to_))
    shown_ = to_;
  else
    shown_ = next;
  return shown_;
}

}  // namespace golf
