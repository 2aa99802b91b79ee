#pragma once
// Re-tunes the ball's damping every frame from what lies under it, and says when the
// ball is close to the hole. How soon the ball falls asleep here decides when the
// next shot may be played.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace golf {

class PlayerController;

struct ModeDrags {
  float playerDrag = 0.6f;
  float playerAngularDrag = 2.f;
  float playerMaxAngularVelocity = 500.f;
  float playerSleepThreshold = 0.05f;
  bool operator==(const ModeDrags&) const = default;
};

class CheckGround : public eng::Component {
 public:
  static constexpr float kProbeRadius = 0.22f;

  eng::Ref<PlayerController> playerController;
  float potAreaRadiusSmall = 0.6f;
  float potAreaRadiusBig = 2.5f;
  std::vector<ModeDrags> modeDrags{ModeDrags{}};
  float playerDrag = 0, playerAngularDrag = 0, playerMaxAngularVelocity = 0,
        playerSleepThreshold = 0;

  void Start() override;
  void Update() override;
};

}  // namespace golf

namespace eng {
template <>
struct FieldCodec<golf::ModeDrags> {
  static constexpr bool kIsReference = false;
  static Json Write(const golf::ModeDrags& v, const RefContext*) {
    return Json{{"playerDrag", v.playerDrag},
                {"playerAngularDrag", v.playerAngularDrag},
                {"playerMaxAngularVelocity", v.playerMaxAngularVelocity},
                {"playerSleepThreshold", v.playerSleepThreshold}};
  }
  static void Read(const Json& j, golf::ModeDrags& v, const RefContext*) {
    if (!j.is_object()) throw FieldError("expected a damping set", j);
    const golf::ModeDrags d;
    v.playerDrag = j.value("playerDrag", d.playerDrag);
    v.playerAngularDrag = j.value("playerAngularDrag", d.playerAngularDrag);
    v.playerMaxAngularVelocity = j.value("playerMaxAngularVelocity", d.playerMaxAngularVelocity);
    v.playerSleepThreshold = j.value("playerSleepThreshold", d.playerSleepThreshold);
  }
};
}  // namespace eng
