#pragma once
// The match's one-time invitation on the menu: it appears once in the game's life, to a
// player online with at least `_betAmount` coins, and is destroyed otherwise.

#include "platform/core/component.h"

namespace golf {

class PvP_PopUp : public eng::Component {
 public:
  int _betAmount = 50;  // the least balance for which the invitation is shown

  // Shows the invitation (and remembers that it was shown), or destroys it.
  void Show();
};

}  // namespace golf
