#include "ball/shots_caption.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace golf::shots_caption {

std::string Caption(int shotsAllowed, int shotsPlayed) {
  // Levels without a shot limit (the tutorial, bonus courses) can be played past their
  // allowance: the count stops at none left rather than going negative.
  const long left = std::max(0L, long(shotsAllowed) - long(shotsPlayed));
  return "Shots " + std::to_string(left) + "/" + std::to_string(shotsAllowed);
}

BarColor Bar(int shotsAllowed, int shotsPlayed) {
  const long left = long(shotsAllowed) - long(shotsPlayed);
  if (left <= 1) return BarColor::LastShot;
  if (shotsPlayed > shotsAllowed / 2) return BarColor::Half;
  return BarColor::Full;
}

std::string LevelNumber(int level) {
  const long long magnitude = std::llabs(static_cast<long long>(level));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02lld", level < 0 ? "-" : "", magnitude);
  return buf;
}

}  // namespace golf::shots_caption
