#pragma once
// Device set-up at start and the connection-state events of a session: texture
// quality by system memory, no per-pixel lights, the first-open event, and
// "Online_Session" / "Offline_Session" with their went-online and went-offline
// follow-ups as the connection comes and goes.

#include <string>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace golf {

class CustomQualitySettings : public eng::Component {
 public:
  static inline eng::Ref<CustomQualitySettings> instance;

  bool internetOff = false;
  // The short notice shown when an ad is not available: a template path; empty
  // builds the game's own notice.
  std::string adsPopupPrefab;
  // Seconds before the first connection-state event.
  float _sessionEventDelay = 10.f;

  void Awake() override;
  void OnEnable() override;

  void DeviceEvents();
  void OnAdNotAvailable();
  void LoadRewardedWithDelay() {}

  // The texture limit for a device with this much memory (megabytes): 3, 2 or 1,
  // or -1 to leave the engine's setting alone (exactly 2500).
  static int TextureLimitFor(int memoryMegabytes);

  static CustomQualitySettings& Ensure();

 private:
  eng::Routine ConnectionEvents();
};

}  // namespace golf
