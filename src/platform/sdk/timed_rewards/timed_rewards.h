#pragma once
// The timed-rewards client: reward definitions from the services server, a claim
// timer per reward kept in stored settings, and a claim notification raised on the
// main thread when the server confirms a claim.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace eng::sdk {

struct TimedReward {
  int index = 0;
  std::string unit;
  int amount = 0;
  int intervalSeconds = 0;
};

class TimedRewards {
 public:
  static TimedRewards& Instance();

  // Downloads the definitions; done(true) when they arrived.
  void Refresh(std::function<void(bool)> done = nullptr);
  const std::vector<TimedReward>& rewards() const { return rewards_; }
  std::optional<TimedReward> GetReward(int index) const;

  // Seconds until reward `index` can be claimed again (0: now).
  long long SecondsUntilClaim(int index) const;
  bool CanClaim(int index) const { return GetReward(index) && SecondsUntilClaim(index) == 0; }
  // Claims a reward whose timer has run out; the server confirms, then the timer
  // restarts and OnClaim(index) is raised. done(false) when refused or offline.
  void Claim(int index, std::function<void(bool)> done = nullptr);

  // Raised with the index of every confirmed claim.
  Event<int> OnClaim;

  // For tests: definitions without a server.
  void SetRewardsForTests(std::vector<TimedReward> rewards) { rewards_ = std::move(rewards); }
  void ResetForTests();

 private:
  std::vector<TimedReward> rewards_;
};

}  // namespace eng::sdk
