#pragma once
// The ads themselves, drawn by the game: a full-screen panel with a generated
// creative that names the network, the format and the advertiser, a countdown and
// a close button (at once for rewarded and app-open ads, which may be left early,
// after the countdown for interstitials); banner strips at their position and size;
// and the app-open screen shown when the game starts or returns. While a full-screen
// ad is up, game time and sound stand still, as on a phone.
//
// A rewarded ad earns its reward when the countdown ends; closing it before that
// earns nothing.

#include <map>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/ads/ad_service.h"

namespace eng {
class Image;
class Text;
class Button;
}  // namespace eng

namespace golf {

class AdScreen : public eng::Component, public eng::sdk::AdDisplay {
 public:
  static inline eng::Ref<AdScreen> Main;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  bool ShowFullScreen(const eng::sdk::FullScreenAdView& ad, Report report) override;
  void ShowBanner(const eng::sdk::BannerAdView& banner) override;
  void HideBanner(const std::string& network, const std::string& unit) override;

  // The ad on screen, if any.
  const std::optional<eng::sdk::FullScreenAdView>& showing() const { return ad_; }
  float remaining() const { return remaining_; }
  bool rewardEarned() const { return rewarded_; }
  // Banners on screen, by network and unit.
  std::vector<eng::sdk::BannerAdView> banners() const;

  // The close button: ends the ad now (a rewarded ad closed early earns nothing).
  void Close();
  // Runs the countdown to its end (the reward, if any) and closes the ad.
  void Finish();

 private:
  void Build();
  void Complete();
  void Refresh();

  std::optional<eng::sdk::FullScreenAdView> ad_;
  Report report_;
  float remaining_ = 0;
  bool rewarded_ = false;
  bool closeable_ = false;
  bool opened_ = false;  // Opened and Impression have been reported
  void ReportOpened();

  eng::Ref<eng::GameObject> panel_;
  eng::Ref<eng::Image> creative_;
  eng::Ref<eng::Text> advertiser_, format_, unit_, countdown_, hint_;
  eng::Ref<eng::Image> dial_;
  eng::Ref<eng::Button> close_;

  struct Strip {
    eng::sdk::BannerAdView view;
    eng::Ref<eng::GameObject> object;
  };
  std::map<std::string, Strip> banners_;
  eng::Ref<eng::GameObject> bannerCanvas_;
};

}  // namespace golf
