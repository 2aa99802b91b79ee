#pragma once
// Ad network C's manager and its three formats. The formats are class-wide (one
// placement each, no units): the interstitial loads on request and retries a failed
// load with the back-off, rewarded videos load by themselves and report their
// availability, and the banner retries only until its first successful load.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/sdk/ads/ad_service.h"
#include "services/ads/ad_common.h"

namespace eng::sdk::network_c {
struct ImpressionData;
}

namespace golf {

class NetworkCManager : public eng::Component {
 public:
  static inline eng::Ref<NetworkCManager> Main;

  std::string _appKey = "minigolf-c";
  int _minimumRamRequired = 1024;
  float _loadRequestsDelay = 0.5f;  // kept for the scene; not used as a delay
  eng::Event<> _onAdNotAvailable;
  eng::sdk::BannerPosition BannerPosition = eng::sdk::BannerPosition::Bottom;
  bool _initialized = false;
  bool _rewardedActive = false;
  bool _interstitialActive = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  bool CanShowAd() const;
  bool CanShowAppOpenAd() const { return !_rewardedActive && !_interstitialActive; }
  void NoAdAvailable() { _onAdNotAvailable.Invoke(); }
  void SetRewardedState(bool active) { _rewardedActive = active; }
  void SetInterstitialState(bool active) { _interstitialActive = active; }
  eng::CoroutineHandle ReloadAd(float reloadDelay, std::function<void()> reloadMethod);
  void StopReloading(eng::CoroutineHandle handle);

 private:
  eng::Routine StartNetwork();
  eng::Routine Reload(float delay, std::function<void()> method);
  static void OnImpression(const std::optional<eng::sdk::network_c::ImpressionData>& data);
  bool started_ = false;
  eng::ListenerId pauseListener_ = 0;
};

namespace network_c {

class Interstitial {
 public:
  static inline eng::Event<> OnReady, OnLoadFail, OnOpen, OnClose, OnClick, OnShow, OnFail;

  static bool Ready();
  static void Init(bool load);
  static void Load();
  static void Show(bool reload, AdCallback onUnavailable, AdCallback onOpen, AdCallback onAdClose,
                   AdCallback onClick, AdCallback onShow, AdCallback onViewFail);
  static void Reset();
};

class Rewarded {
 public:
  static inline eng::Event<> OnOpen, OnClose, OnAvailable, OnUnavailable, OnFail, OnReward, OnClick;

  static bool Ready();
  static void Init();
  static void Show(AdCallback onRewardGranted, AdCallback onUnavailable, AdCallback onOpen,
                   AdCallback onAdClose, AdCallback onClick, AdCallback onViewFail);
  static void Reset();
};

class Banner {
 public:
  static inline eng::Event<> OnLoad, OnLoadFail, OnClick, OnScreenOpen, OnScreenClose, OnLeaveApp;

  static void Init();
  static void Load();
  static void Show();
  static void Hide();
  static void Destroy();
  static bool loaded();
  static void Reset();
};

}  // namespace network_c

}  // namespace golf
