/*
 * Stateless helpers for retry timing, the connection test and the choice of the next ad unit.
 */
#include "services/ads/ad_common.h"

#include <algorithm>

#include "services/remote_config/connection_detector.h"

namespace golf {

float BackOffDelay(int attempt) {
  // The clamp bounds the shift, so attempt 0 waits 2 s like attempt 1 and attempt 9 waits 64 s.
  const int n = std::clamp(attempt, 1, 6);
  return static_cast<float>(1 << n);
}

bool AdConnectionAvailable() {
  // The connection watcher's verdict; without a watcher, what the device reports.
  if (ConnectionDetector::Main) return ConnectionDetector::Main->Available();
  return ConnectionDetector::InternetReachable();
}

std::optional<int> NextAutoplayUnit(const std::vector<bool>& excluded, int next) {
  const int n = static_cast<int>(excluded.size());
  if (n == 0) return std::nullopt;
  // Brings negative indices into range too: with n = 3, -1 becomes 2.
  next = ((next % n) + n) % n;
  for (int i = 0; i < n; ++i) {
    const int unit = (next + i) % n;
    if (!excluded[unit]) return unit;
  }
  return std::nullopt;
}

std::string CheckAutoplayUnits(const std::string& format, const std::vector<bool>& excluded) {
  // all_of is true for an empty list, which would otherwise be reported as an error.
  if (excluded.empty()) return "";
  if (std::all_of(excluded.begin(), excluded.end(), [](bool e) { return e; }))
    return format +
           ": every ad unit is excluded from autoplay; automatic loads are off until one unit "
           "takes part";
  return "";
}

}  // namespace golf
