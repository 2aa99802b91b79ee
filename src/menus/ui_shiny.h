#pragma once
// The shine on a reward that can be collected: a soft light behind the button that
// breathes (its glow grows and fades) while it is on. Off hides the light.

#include "platform/core/component.h"

namespace golf {

class UIShiny : public eng::Component {
 public:
  float period = 1.4f;     // seconds of one breath
  float minAlpha = 0.25f;  // the glow's alpha at the bottom of a breath
  float maxAlpha = 0.9f;
  float growth = 0.12f;  // how much larger the light gets at the top

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  void SetOn(bool on) { on ? Play() : Stop(); }

  void Awake() override;
  void Update() override;

 private:
  void Apply(float phase);

  bool playing_ = false;
  float clock_ = 0;
  float baseAlpha_ = 1.f;
};

}  // namespace golf
