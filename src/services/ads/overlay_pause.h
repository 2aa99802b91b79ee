#pragma once
// Full-screen overlays (an advertisement, the consent form) stop the game under
// them as a phone does: game time stands still and the sound is held until the last
// overlay goes. The time scale in force before the first overlay comes back.

namespace golf {

class OverlayPause {
 public:
  static void Begin();
  static void End();
  static bool active();
};

}  // namespace golf
