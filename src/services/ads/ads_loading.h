#pragma once
// The notice shown when an ad was asked for and none can be shown: a short
// "Ads are loading.." toast while the device has a connection, otherwise the
// no-internet panel, which stays until the connection comes back (or the player
// closes it). Also the waiting element shown while an instant ad loads.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class AdsLoading : public eng::Component {
 public:
  static inline eng::Ref<AdsLoading> Main;

  float _noRewardedDuration = 1.25f;
  eng::Ref<eng::GameObject> _noRewarded;  // the toast
  eng::Ref<eng::GameObject> _noInternet;  // the no-internet panel
  eng::Ref<eng::GameObject> _wait;        // the waiting element
  bool _isDisplayingLoading = false;
  bool _isDisplayingWait = false;
  bool _isDisplayingNoInternet = false;

  void Awake() override;
  void OnDestroy() override;

  void OnAdNotAvailable();
  void DisplayLoading();
  void HideLoading();
  void DisplayWait();
  void HideWait();
  void NotInternetClose();
  void OpenWifiSettingsScreen(bool isWifi);

 private:
  void Build();
  eng::Routine ShowToast();
  eng::Routine WaitForNetwork();
  eng::CoroutineHandle waitForNetwork_;
  eng::CoroutineHandle toast_;
};

}  // namespace golf
