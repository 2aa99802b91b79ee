#pragma once
// Bridges the timed-rewards package's claims to the game: each claimed reward is
// added to the stored running total "MY_REWARD_KEY" and paid to the coin balance.

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace golf {

class IntegrationTimedRewards : public eng::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnClaim(int index);
  eng::ListenerId listener_ = 0;
};

}  // namespace golf
