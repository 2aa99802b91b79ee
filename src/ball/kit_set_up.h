#pragma once
// Dresses the player's ball in the selected kit (club and ball) and trail when the
// level starts, and fixes the shot's physics constants, which are the same for
// every kit. Tried kits and trails (from rewarded offers) last until the level ends.

#include "platform/core/component.h"

namespace golf {

class KitSetUp : public eng::Component {
 public:
  static constexpr float kImpactForce = 20.f;

  void Start() override;
  void SetUpPlayer();
  void TryKit(int kitIndex);
  void TryTrail(int trailIndex);
};

// Marks the trail copy under "Trail".
class TrailController : public eng::Component {};

}  // namespace golf
