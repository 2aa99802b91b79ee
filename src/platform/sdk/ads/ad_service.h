#pragma once
// What the three ad network clients share: where ad fills come from (the services
// server, or a test double), where a shown ad appears (the game's ad screens), and
// the loaded-ad object every network hands out.
//
// A network asks the fill source for an ad for one of its units; a filled answer
// becomes a `LoadedAd`, which is shown at most once through the installed display.
// The display reports what the player sees (opened, impression, reward, closed)
// back to the ad, which the network turns into its own events.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace eng::sdk {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
const char* FormatName(AdFormat format);

struct AdFill {
  bool filled = false;
  std::string adId;
  std::string adSource;  // the mediated network that served the ad
  double value = 0;      // revenue of the impression, in `currency` units
  std::string currency = "USD";
  std::string precision;
  std::string reason;        // why the request was refused
  bool failsToShow = false;  // the ad is broken and fails when shown
  float duration = 0;        // seconds the ad runs before it can be closed (0: the format's own)
};

// Where fills come from. Answers run on the main thread.
class AdFillSource {
 public:
  using Done = std::function<void(const AdFill&)>;
  virtual ~AdFillSource() = default;
  virtual void Request(const std::string& network, AdFormat format, const std::string& unit,
                       Done done) = 0;

  // The run's source: the installed one, else the services server when one is
  // configured, else one that refuses every request as offline.
  static AdFillSource& Get();
  static void Install(std::unique_ptr<AdFillSource> source);
  // Some source can answer (installed, or a server configured).
  static bool installed();
};

enum class AdScreenEvent { Opened, Impression, Rewarded, Clicked, Closed, FailedToShow };
const char* EventName(AdScreenEvent event);

struct FullScreenAdView {
  std::string network;  // "A", "B" or "C"
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  std::string adId;
  std::string adSource;
  float duration = 5;  // seconds until it may be closed (rewarded: until the reward)
};

enum class BannerPosition { Top, Bottom };

struct BannerAdView {
  std::string network;
  std::string unit;
  std::string adId;
  std::string adSource;
  BannerPosition position = BannerPosition::Bottom;
  Vec2 size{320, 50};  // density-independent points; width 0 = as wide as the screen
  Color background{1, 1, 1, 1};
};

// The game's ad screens. Events reach `report` on the main thread.
class AdDisplay {
 public:
  using Report = std::function<void(AdScreenEvent)>;
  virtual ~AdDisplay() = default;
  // False when nothing can be shown now (no screen, or another ad is on it).
  virtual bool ShowFullScreen(const FullScreenAdView& ad, Report report) = 0;
  virtual void ShowBanner(const BannerAdView& banner) = 0;
  virtual void HideBanner(const std::string& network, const std::string& unit) = 0;

  // The installed display (not owned); nullptr when the game has none.
  static AdDisplay* Get();
  static void Install(AdDisplay* display);
};

// One filled ad, shown at most once.
class LoadedAd {
 public:
  LoadedAd(std::string network, AdFormat format, std::string unit, AdFill fill);

  const std::string& network() const { return network_; }
  AdFormat format() const { return format_; }
  const std::string& unit() const { return unit_; }
  const AdFill& fill() const { return fill_; }
  bool CanShow() const { return !shown_; }

  // Puts the ad on the installed display; every event of the display reaches
  // `report`. A broken ad, a used one or a missing display report FailedToShow
  // (on the main thread, at the end of the frame) and return false.
  bool Show(AdDisplay::Report report);

 private:
  std::string network_;
  AdFormat format_;
  std::string unit_;
  AdFill fill_;
  bool shown_ = false;
};

// Runs `fn` after `seconds` of real time on the main thread (the networks' own
// timers: automatic reloads, refreshes).
void RunAfter(float seconds, std::function<void()> fn);

}  // namespace eng::sdk
