#pragma once
// The advertisement facade: game code asks it for a rewarded or an interstitial ad
// and never talks to an ad network. A request that finds no ready ad produces no
// callback at all, so callers keep their screen usable without waiting for one.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class AdsManager : public eng::Component {
 public:
  using Callback = std::function<void()>;

  static inline eng::Ref<AdsManager> Instance;

  void Awake() override;

  // Whether any network can show ads now (connected and initialised).
  bool CanShow_Ads() const;

  void ShowRewarded(int adIndex, bool reload, Callback onViewSuccess, Callback onAdClose,
                    Callback onViewFail, Callback onRewardGranted);
  void ShowInterstitial(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                        Callback onViewFail);

  // Creates the run's facade on an object that survives scene loads, if none exists.
  static AdsManager& Ensure();
};

// The standard rewarded request of the game's offers: logs "rewarded_click", and
// "rewarded_showed", "rewarded_failed" or "rewarded_received" as the ad reports back;
// only `grant` changes the game.
void RequestRewarded(std::function<void()> grant);

// An interstitial at a placement whose switch (and exclusion list) the caller read.
void RequestInterstitial();

}  // namespace golf
