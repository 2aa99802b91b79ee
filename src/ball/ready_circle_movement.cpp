#include "ball/ready_circle_movement.h"

#include "ball/player_controller.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"

namespace golf {

void ReadyCircleMovement::Start() {
  playerController = GetComponentInParent<PlayerController>();
  spriteRenderer = GetComponent<eng::SpriteRenderer>();
}

void ReadyCircleMovement::Visible(bool visible) {
  if (spriteRenderer) spriteRenderer->SetEnabled(visible);
}

void ReadyCircleMovement::CheckCircleGrown() {
  circleGrown = transform().localScale().x >= finalCircleSize;
}

void ReadyCircleMovement::Update() {
  PlayerController* pc = playerController.get();
  if (!pc) return;
  if (!pc->shotReady) {
    transform().SetLocalScale(eng::Vec3(0));
    circleGrowing = false;
  } else {
    transform().SetLocalScale({finalCircleSize, finalCircleSize, 1.f});
  }
  // Face the way the camera looks, spinning slowly about its own axis.
  if (pc->cam) {
    const eng::Vec3 camEuler = pc->cam->transform().eulerAngles();
    const float z = transform().eulerAngles().z + circleRotationSpeed * eng::Time::deltaTime;
    transform().SetEulerAngles({camEuler.x, camEuler.y, z});
  }
  CheckCircleGrown();
}

namespace {
eng::TypeRegistration<ReadyCircleMovement> g_reg("ReadyCircleMovement", [](auto& t) {
  t.Field("circleGrowingSpeed", &ReadyCircleMovement::circleGrowingSpeed);
  t.Field("initialCircleSize", &ReadyCircleMovement::initialCircleSize);
  t.Field("finalCircleSize", &ReadyCircleMovement::finalCircleSize);
  t.Field("circleRotationSpeed", &ReadyCircleMovement::circleRotationSpeed);
  t.Field("initialCircleOpacity", &ReadyCircleMovement::initialCircleOpacity);
  t.Field("finalCircleOpacity", &ReadyCircleMovement::finalCircleOpacity);
  t.Field("circleGrown", &ReadyCircleMovement::circleGrown);
  t.Method("Visible", &ReadyCircleMovement::Visible);
});
}  // namespace

}  // namespace golf
