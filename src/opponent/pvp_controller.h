#pragma once
// The referee of a match against the computer opponent: told when either ball has
// finished a stroke or been holed.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class PvP_Controller : public eng::Component {
 public:
  static inline eng::Ref<PvP_Controller> Instance;

  void Awake() override;
  // player: true for the player's ball, false for the opponent's.
  void ShotPlayed(bool player);
  void Pot(bool player);
};

}  // namespace golf
