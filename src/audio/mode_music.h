#pragma once
// Starts the music of the mode being played (orchard, island or frost) on the
// ball's sound player once that player has read the settings. Beside the level
// controller in the game scene; the lucky-shot and match levels play the orchard.

#include "platform/core/component.h"

namespace golf {

class ModeMusic : public eng::Component {
 public:
  void Start() override;
};

}  // namespace golf
