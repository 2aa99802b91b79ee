#pragma once
// A little burst where the player taps: in the game scene only while one of the
// scene's panels is open (a press that aims the ball gives none), in other scenes on
// every tap. The burst appears `burstDelay` seconds after the press, where the
// pointer is then, drawn over the interface. The object carrying this component is a
// full-screen element of a top-most canvas; bursts are created as its children.

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace eng {
class Scene;
}

namespace golf {

class GameSceneHelper;

class TapEffect : public eng::Component {
 public:
  eng::TemplateRef cloudBurst{"Effects/Tap Burst"};
  float burstDelay = 0.f;
  eng::Ref<GameSceneHelper> gameSceneHelper;  // found at start in the game scene
  eng::Vec3 spawnPos{0, 0, 0};                // the world point of the last burst
  bool gameScene = false;                     // set at start

  // A top-most full-screen canvas in the scene carrying the tap effect.
  static TapEffect* Create(eng::Scene& scene);

  void Start() override;
  void Update() override;

 private:
  eng::Routine Burst();
};

// The burst itself: dots that fly out from the tap and fade, then the object goes.
class TapBurst : public eng::Component {
 public:
  int dots = 8;
  float radius = 110.f;  // interface units the dots travel
  float dotSize = 30.f;
  float lifetime = 0.45f;  // seconds
  eng::Color color = eng::Color::White();

  void Start() override;
  void Update() override;

 private:
  float age_ = 0.f;
};

}  // namespace golf
