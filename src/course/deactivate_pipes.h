#pragma once
// A trigger zone around a pipe or tunnel: while the ball is inside, the listed
// objects are hidden (DEACTIVATION) or turned see-through (TRANSPARENCY), so the
// player can follow the ball; when it leaves, everything shows again.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace golf {

class DeactivatePipes : public eng::Component {
 public:
  enum class HidingType { DEACTIVATION = 0, TRANSPARENCY = 1 };

  std::vector<eng::Ref<eng::GameObject>> gameObjects;
  // The renderers' own material copies under `gameObjects`, collected at start.
  // Raw pointers into those renderers: the zone checks the objects are alive first.
  std::vector<eng::Material*> mats;
  HidingType hidingType = HidingType::DEACTIVATION;

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

 private:
  static bool IsBall(const eng::Collider& other);
  void SetActiveAll(bool active, bool onlyChanged);
  void SetTransparent(bool transparent, bool onlyOpaque);
  bool TargetsAlive() const;
};

}  // namespace golf
