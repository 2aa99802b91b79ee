#pragma once
// Small components the scenes use here and there.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Image;
}

namespace golf {

// Destroys its own object; called by the end of an animation.
class CloudDie : public eng::Component {
 public:
  void Die();
};

// Destroys its own object `timeToDestroy` seconds after it is created.
class DestroySelf : public eng::Component {
 public:
  float timeToDestroy = 1.f;
  void Awake() override;
};

// Keeps one image's fill amount equal to another's.
class FillValue : public eng::Component {
 public:
  eng::Ref<eng::Image> ourImage, targetImage;
  void Update() override { EvaluateFillValue(); }
  void EvaluateFillValue();
};

// Turns its object to face the main camera after every frame's movement.
class LookAtCamera : public eng::Component {
 public:
  eng::Ref<eng::GameObject> cam;
  void Start() override;
  void LateUpdate() override;
};

// Keeps its object only while the device reports some internet reachability when
// it is created.
class InternetAvailabilityCheck : public eng::Component {
 public:
  void Awake() override;
};

// Development builds only: sets the running level number (and with it the mode and
// level of quick play). In other builds it removes its own object at once.
class LevelTesting : public eng::Component {
 public:
  void Awake() override;
  // A whole number n: "level" := n and the menu's selection by the quick-play rule.
  // Anything else is refused with a message.
  void SetLevel(const std::string& levelText);
};

}  // namespace golf
