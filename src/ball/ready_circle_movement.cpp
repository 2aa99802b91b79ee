#include "ball/ready_circle_movement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ball/player_controller.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"

namespace golf {

void ReadyCircleMovement::Start() {
  playerController = GetComponentInParent<PlayerController>();
  spriteRenderer = GetComponent<eng::SpriteRenderer>();
}

void ReadyCircleMovement::OnDisable() {
  // Sequences end with the object; the next ready period grows the ring afresh.
  isCircleGrowerRunning = false;
  circleGrowing = false;
  grower_ = {};
}

void ReadyCircleMovement::Visible(bool visible) {
  if (spriteRenderer) spriteRenderer->SetEnabled(visible);
}

void ReadyCircleMovement::CheckCircleGrown() {
  circleGrown = transform().localScale().x >= finalCircleSize;
}

void ReadyCircleMovement::ScanSteps(float size, float& scan) const {
  std::array<float, kSteps> sizes{};
  std::array<float, kSteps> fractions{};
  const float step = (finalCircleSize - initialCircleSize) / float(kSteps);
  sizes[0] = initialCircleSize;
  fractions[0] = 0.f;
  for (int i = 1; i < kSteps; ++i) {
    sizes[size_t(i)] = sizes[size_t(i - 1)] + step;
    fractions[size_t(i)] = fractions[size_t(i - 1)] + 0.01f;
  }
  for (int i = kSteps - 1; i >= 0; --i) {
    if (sizes[size_t(i)] <= size) break;
    scan = fractions[size_t(i)];
  }
}

float ReadyCircleMovement::OpacityFor(float scan) const {
  return initialCircleOpacity +
         (finalCircleOpacity - initialCircleOpacity) * std::clamp(scan, 0.f, 1.f);
}

void ReadyCircleMovement::SetAlpha(float alpha) {
  if (spriteRenderer) spriteRenderer->color.a = alpha;
}

void ReadyCircleMovement::StopGrower() {
  if (!isCircleGrowerRunning) return;
  if (grower_) StopCoroutine(grower_);
  grower_ = {};
  isCircleGrowerRunning = false;
}

eng::Routine ReadyCircleMovement::CircleGrower() {
  isCircleGrowerRunning = true;
  circleGrowing = true;
  float g = midCancel ? transform().localScale().x : initialCircleSize;
  midCancel = false;
  float scan = 0.f;  // kept from frame to frame while growing
  while (g <= finalCircleSize) {
    transform().SetLocalScale({g, g, 1.f});
    ScanSteps(g, scan);
    g += circleGrowingSpeed * eng::Time::deltaTime;
    SetAlpha(OpacityFor(scan));
    co_await eng::NextFrame{};
  }
  transform().SetLocalScale({finalCircleSize, finalCircleSize, 1.f});
  SetAlpha(1.f);
  // Grown as of now: the next frame must not take the finished growth for an
  // interrupted one and start it again (which would flash the ring transparent).
  CheckCircleGrown();
  isCircleGrowerRunning = false;
  grower_ = {};
}

void ReadyCircleMovement::PlayerReady() {
  PlayerController& pc = *playerController;
  if (!pc.shotReady) {
    // A struck or rolling ball shows no ring; a growth under way ends here, and the
    // next ready period grows from the initial size again.
    StopGrower();
    transform().SetLocalScale(eng::Vec3(0));
    circleGrowing = false;
    midCancel = false;
    return;
  }
  if (!pc.shotStarted) {
    if (!circleGrowing) {
      grower_ = StartCoroutine(CircleGrower());
    } else if (!circleGrown && !isCircleGrowerRunning) {
      // The growth was cut short by an aim: grow again from the present size.
      circleGrowing = false;
      midCancel = true;
    }
    return;
  }
  // Aiming: the pull drives the ring, not the growth.
  StopGrower();
  const float length = eng::Magnitude(pc.distanceCovered);
  if (length == 0.f) {
    SetAlpha(1.f);
    transform().SetLocalScale({finalCircleSize, finalCircleSize, 1.f});
    return;
  }
  const float k = pc.cancelOffset > 0.f
                      ? std::clamp((pc.cancelOffset - length) / pc.cancelOffset, 0.f, 1.f)
                      : 0.f;
  const float size = initialCircleSize + (finalCircleSize - initialCircleSize) * k;
  transform().SetLocalScale({size, size, 1.f});
  float scan = 0.f;
  ScanSteps(size, scan);
  SetAlpha(OpacityFor(scan));
}

void ReadyCircleMovement::RotateCircle() {
  // Laid flat on the ground under the ball (a ring facing the camera would sink
  // half into the ground and read as an arch), turned with the view and spinning
  // about its own axis. The ball rolls, so the place is set in world space.
  PlayerController& pc = *playerController;
  const float yaw = pc.cam ? pc.cam->transform().eulerAngles().y : 0.f;
  spin_ = std::fmod(spin_ + circleRotationSpeed * eng::Time::deltaTime, 360.f);
  transform().SetRotation(eng::quat::AngleAxis(yaw, eng::vec::up) *
                          eng::quat::AngleAxis(90.f, eng::Vec3(1, 0, 0)) *
                          eng::quat::AngleAxis(spin_, eng::Vec3(0, 0, 1)));
  if (eng::Transform* ball = transform().parent())
    transform().SetPosition(ball->position() - eng::Vec3(0, groundOffset, 0));
}

void ReadyCircleMovement::Update() {
  if (!playerController) return;
  PlayerReady();
  RotateCircle();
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
  t.Field("groundOffset", &ReadyCircleMovement::groundOffset);
  t.Field("circleGrown", &ReadyCircleMovement::circleGrown);
  t.Method("Visible", &ReadyCircleMovement::Visible);
});
}  // namespace

}  // namespace golf
