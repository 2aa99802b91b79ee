#pragma once
// One per numbered level: how many shots the player may take and the base coins
// for winning it.

#include "platform/core/reflection.h"

namespace golf {

struct LevelShotPair {
  int allowedShots = 0;
  int completionReward = 0;
  bool operator==(const LevelShotPair&) const = default;
};

}  // namespace golf

namespace eng {
// Written in templates as {"allowedShots": 3, "completionReward": 100}.
template <>
struct FieldCodec<golf::LevelShotPair> {
  static constexpr bool kIsReference = false;
  static Json Write(const golf::LevelShotPair& v, const RefContext*) {
    return Json{{"allowedShots", v.allowedShots}, {"completionReward", v.completionReward}};
  }
  static void Read(const Json& j, golf::LevelShotPair& v, const RefContext*) {
    if (!j.is_object()) throw FieldError("expected {allowedShots, completionReward}", j);
    v.allowedShots = j.value("allowedShots", 0);
    v.completionReward = j.value("completionReward", 0);
  }
};
}  // namespace eng
