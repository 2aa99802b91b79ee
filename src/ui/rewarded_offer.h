#pragma once
// The rewarded ad behind an offer button (a power-up refill, a kit to try, a doubled
// match prize): the offer's own analytics events stand beside the shared "rewarded_*"
// ones, the offer's first, and only the grant changes the game.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

// How the offer's click events name the player's connection.
inline const char* OnlineOrOffline(const AdsManager* ads) {
  return ads && ads->CanShow_Ads() ? "online" : "offline";
}

struct RewardedOfferEvents {
  std::vector<std::string> clicks;  // logged in this order before "rewarded_click"
  std::string showed, failed, received;

  // The usual names after the offer's prefix: "click", "click_online" (or
  // "click_offline"), "showed", "failed" and "received".
  static RewardedOfferEvents Named(const std::string& prefix, const AdsManager* ads) {
    return {{prefix + "click", prefix + "click_" + OnlineOrOffline(ads)},
            prefix + "showed",
            prefix + "failed",
            prefix + "received"};
  }
};

// Logs the clicks and "rewarded_click", then shows a rewarded ad and logs what it
// reports back; the grant follows the received events. Without an ad service the
// clicks are still counted and nothing is shown.
inline void RequestRewardedOffer(AdsManager* ads, RewardedOfferEvents events,
                                 std::function<void()> grant) {
  RemoteConfigManager& remote = RemoteConfigManager::Ensure();
  for (const std::string& click : events.clicks) remote.LogEvent(click);
  remote.LogEvent("rewarded_click");
  if (!ads) return;
  const auto log = [](std::string offer, const char* shared) {
    return [offer = std::move(offer), shared] {
      RemoteConfigManager::Ensure().LogEvent(offer);
      RemoteConfigManager::Ensure().LogEvent(shared);
    };
  };
  ads->ShowRewarded(
      -1, true, log(std::move(events.showed), "rewarded_showed"), nullptr,
      log(std::move(events.failed), "rewarded_failed"),
      [received = log(std::move(events.received), "rewarded_received"), grant = std::move(grant)] {
        received();
        if (grant) grant();
      });
}

}  // namespace golf
