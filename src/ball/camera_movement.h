#pragma once
// Drives the orbiting player camera around the ball.

#include <string_view>

#include "platform/core/component.h"

namespace golf {

class PlayerController;

class CameraMovement : public eng::Component {
 public:
  eng::Ref<PlayerController> playerController;
  eng::Ref<eng::GameObject> playerCam;  // "Player Camera"
  eng::Ref<eng::GameObject> target;     // the hole's "Pot Area"
  eng::Ref<eng::GameObject> shotsPanel;
  bool vertCam = false;
  float minCamSpeed = 0.5f, maxCamSpeed = 2.f;
  float camAdjustSpeed = 1.f;
  float cameraMoveAngle = 45.f;
  float camVertSpeed = 0.5f;
  bool camMove = true;

  void Start() override;
  void OnDestroy() override;
  void CamMove(bool move) { camMove = move; }

  // What the orbit rig reads for an input axis ("Mouse X" turns the heading).
  float GetAxisCustom(std::string_view axisName) const;
};

}  // namespace golf
