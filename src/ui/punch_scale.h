#pragma once
// The interface's bounce: an object swells by `amount` of its size and springs back,
// shaking `vibrato` times on the way. With `autoPlay` it bounces each time it is
// shown; otherwise it waits to be played by its id.

#include <string>

#include "platform/core/game_object.h"
#include "platform/tween/tween_animation.h"

namespace golf {

struct PunchScale {
  float duration = 0.5f;
  float amount = 0.1f;
  int vibrato = 10;
  float delay = 0.f;
  bool autoPlay = false;
};

inline eng::TweenAnimation* AddPunchScale(eng::GameObject& go, const std::string& id,
                                          const PunchScale& punch) {
  auto* t = go.AddComponent<eng::TweenAnimation>();
  t->id = id;
  t->animationType = eng::TweenAnimationType::PunchScale;
  t->duration = punch.duration;
  t->endValueV3 = {punch.amount, punch.amount, 0};
  t->vibrato = punch.vibrato;
  t->delay = punch.delay;
  t->autoPlay = punch.autoPlay;
  return t;
}

}  // namespace golf
