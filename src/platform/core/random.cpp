/*
 * Draws all random numbers from one generator with a fixed starting seed, so the same sequence of
 * calls gives the same results. The reset hook puts that seed back.
 */
#include "platform/core/random.h"

#include "platform/core/reset_hooks.h"

namespace eng {

namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 gen(12345);
  return gen;
}
ResetHook resetRandom{"Random", [] { Random::InitState(12345); }};
}  // namespace

void Random::InitState(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes its upper bound, hence the minus one; the check above keeps it from
  // overflowing.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits mapped onto [0, 1] with both ends reachable.
  const uint64_t bits = Gen()() >> 40;
  // A float holds 16777215 exactly, so the largest draw gives exactly 1.
  const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return Range(0.f, 1.f); }

std::mt19937_64& Random::Engine() { return Gen(); }

}  // namespace eng
