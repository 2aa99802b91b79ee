#pragma once
// Ad network A's client library: initialisation with its mediation adapters,
// full-screen ads (interstitial, rewarded, rewarded interstitial, app-open) loaded
// per ad unit and shown once, banner views, and the application's foreground and
// background notifications.
//
// Like the phone library, the network raises its ad events where it pleases; the
// game forwards them to its main thread with `MainThreadExecutor::Post`.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/sdk/ads/ad_service.h"

namespace eng::sdk::network_a {

inline constexpr const char* kNetworkName = "A";

struct AdapterStatus {
  std::string name;
  bool ready = false;
};

class MobileAds {
 public:
  // Starts the library once; `done` gets each adapter's state.
  static void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done);
  static bool initialized();
  static void SetRaiseAdEventsOnMainThread(bool onMainThread);
};

class MainThreadExecutor {
 public:
  // Runs fn on the main thread at the next frame update.
  static void Post(std::function<void()> fn);
};

struct AdRequest {
  std::map<std::string, std::string> extras;  // "collapsible" = "bottom" for collapsible banners
};

struct AdValue {
  int64_t valueMicros = 0;  // revenue x 1,000,000
  std::string currencyCode = "USD";
  std::string precision;
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

struct ResponseInfo {
  std::string adSourceName;
  std::string responseId;
};

// One loaded full-screen ad of any of the four full-screen formats.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  using LoadDone = std::function<void(std::shared_ptr<FullScreenAd> ad, const std::string& error)>;

  // An error text and no ad when the request is refused.
  static void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                   LoadDone done);

  FullScreenAd(AdFormat format, std::string unitId, AdFill fill);

  bool CanShowAd() const;
  // The rewarded formats call onReward when the player has earned it.
  void Show(std::function<void(const Reward&)> onReward = {});
  void Destroy();

  AdFormat format() const { return ad_.format(); }
  const std::string& unitId() const { return ad_.unit(); }
  ResponseInfo GetResponseInfo() const;

  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentClosed;
  Event<std::string> OnAdFullScreenContentFailed;
  Event<AdValue> OnAdPaid;

 private:
  LoadedAd ad_;
  bool destroyed_ = false;
};

enum class BannerSize { Standard, AnchoredAdaptive, MediumRectangle };

class BannerView {
 public:
  BannerView(std::string unitId, BannerSize size, BannerPosition position);
  ~BannerView();

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  void SetPosition(BannerPosition position);
  bool loaded() const { return fill_.has_value(); }
  const std::string& unitId() const { return unitId_; }
  ResponseInfo GetResponseInfo() const;

  Event<> OnBannerAdLoaded;
  Event<std::string> OnBannerAdLoadFailed;
  Event<> OnAdImpressionRecorded;
  Event<AdValue> OnAdPaid;

 private:
  BannerSize size_;
  std::string unitId_;
  BannerPosition position_;
  std::optional<AdFill> fill_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool visible_ = false;
};

enum class AppState { Foreground, Background };

class AppStateEventNotifier {
 public:
  // Raised when the game goes to the background and returns to the foreground.
  static Event<AppState>& AppStateChanged();
};

}  // namespace eng::sdk::network_a
