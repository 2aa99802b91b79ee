#pragma once
// The coins a won level pays, and the counter that shows them rising on the win panel.

namespace golf {

struct WinReward {
  int levelReward = 0;  // the level's base reward
  int bonus = 0;        // unused shots times the mode bonus
  int total = 0;        // what is paid: multiplier x (level reward + bonus)
};

// allowed - played unused shots each earn modeBonus; the kit's coin multiplier scales all.
WinReward ComputeWinReward(int coinMultiplier, int levelReward, int allowed, int played,
                           int modeBonus);

// The counter rises in a hundredth of the difference per frame (truncated towards zero).
// It never passes the target; a zero step jumps straight to it.
class RewardCount {
 public:
  RewardCount(int from, int to);
  int shown() const { return shown_; }
  int step() const { return step_; }
  bool done() const { return shown_ == to_; }
  // One frame: returns the new shown amount.
  int Advance();

 private:
  int shown_;
  int to_;
  int step_;
};

}  // namespace golf
