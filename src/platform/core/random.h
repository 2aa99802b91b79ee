#pragma once
// The one seedable random source. Integer draws exclude the upper bound; float
// draws include both bounds.

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  static void InitState(uint64_t seed);
  // [minInclusive, maxExclusive); returns min when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // [min, max], both included.
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static std::mt19937_64& Engine();
};

}  // namespace eng
