#pragma once
// Ad network A's banners: one banner view per unit, created anew for every load and
// displayed once loaded. Automatic loads rotate through the units with the format's
// back-off; loads by index retry that unit; collapsible loads never retry.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "services/ads/ad_common.h"

namespace eng::sdk::network_a {
class BannerView;
}

namespace golf {

enum class BannerType { Normal, Adaptive, Rectangle };
enum class BannerAdPosition { Top, Bottom };

struct BannerAdUnit {
  std::string AdUnitID;
  bool ExcludeFromAutoplay = false;
  BannerAdPosition _adPosition = BannerAdPosition::Bottom;
  BannerType _bannerType = BannerType::Adaptive;

  std::shared_ptr<eng::sdk::network_a::BannerView> view;
  eng::CoroutineHandle _adReloadRoutine;
  int _adRequestsSent = 0;
  bool _reloadOnLoadFail = false;
  AdLoadCallbacks callbacks;
  AdCallback onViewSuccess;
};

class BannerAd : public eng::Component {
 public:
  static constexpr const char* TEST_AD_ID = "test-banner-a";

  std::vector<BannerAdUnit> units;
  int _adIDIndex = 0;
  int _adRequestsSent = 0;
  eng::CoroutineHandle _adReloadRoutine;
  AdLoadCallbacks autoCallbacks;

  void Awake() override;
  void OnDestroy() override;

  void LoadBannerAd(int adIndex, AdLoadCallbacks load, AdCallback onViewSuccess,
                    bool collapsible = false);
  void LoadBannerAdAuto() { LoadBannerAd(-1, {}, {}); }
  void LoadBannerAdAtIndex(int adIndex) { LoadBannerAd(adIndex, {}, {}); }
  void LoadCollapsibleBannerAd(int adIndex) { LoadBannerAd(adIndex, {}, {}, true); }
  void ToggleBannerAd(int adIndex, bool show);
  void SetBannerAdPosition(int adIndex, BannerAdPosition position);
  void DestroyBannerAd(int adIndex, bool stopReloading);
  void ResetReloadRequests();
  bool visible(int adIndex) const;

 private:
  void LoadUnit(int i, bool reload, bool collapsible, AdLoadCallbacks load,
                AdCallback onViewSuccess);
  bool autoplayRefused_ = false;
  std::vector<bool> shown_;
};

}  // namespace golf
