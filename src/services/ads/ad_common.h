#pragma once
// Pieces every ad network manager shares: callbacks, the retry back-off, the
// connection test, the automatic rotation through a format's ad units, and the
// timed actions run after a network has initialised.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace golf {

using AdCallback = std::function<void()>;

inline void Run(const AdCallback& cb) {
  if (cb) cb();
}

// Delay before the n-th retry in a row of a failed load: 2, 4, 8, 16, 32, then 64 s.
float BackOffDelay(int attempt);

// The connection is usable (the connection watcher's `Available`).
bool AdConnectionAvailable();

// The next unit of an automatic load: starting at `next`, the first unit in cyclic
// order that takes part in autoplay. Nothing when none does.
std::optional<int> NextAutoplayUnit(const std::vector<bool>& excluded, int next);

// A format whose units are all excluded from autoplay has no automatic choice and
// would spin for ever: such a configuration is refused when the format starts.
// Returns the error text, or empty when the units are fine.
std::string CheckAutoplayUnits(const std::string& format, const std::vector<bool>& excluded);

struct OnInitializedEvent {
  float Delay = 0;
  eng::Event<> Action;
};

// The per-format scene events of a network.
struct AdEvents {
  eng::Event<> OnAdRequested, OnAdLoadSuccess, OnAdLoadFail, OnAdCalled, OnAdOpen, OnAdClose,
      OnAdViewSuccess, OnAdViewFail, OnRewardGranted;
};

// The callbacks of one show.
struct AdShowCallbacks {
  AdCallback onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted;
};

// The callbacks of one load.
struct AdLoadCallbacks {
  AdCallback onAdRequested, onLoadSuccess, onLoadFail;
};

}  // namespace golf
