/*
 * Turns drag offsets, flat directions and frame times into turn speeds, signed angles and vertical
 * values for the camera. AimingInput measures its cone with AimAngle, and SwingAngle accepts the
 * zero vector that FlatDirection can return, giving 0. Nothing is stored here: the caller keeps
 * the vertical value and the vertCam flag between frames, VerticalMotion names the step to take,
 * and Rise and Fall compute it.
 */
#include "camera/camera_rules.h"

#include <algorithm>
#include <cmath>

namespace golf::camera_rules {

using eng::Vec2;
using eng::Vec3;

namespace {
constexpr double kRad2Deg = 57.29578;
}

float AimAngle(const Vec3& v) {
  // |v| * |(0, 0, 1)| = |v|; the dot product with the forward axis is v.z.
  const double len = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
  if (len < 1e-15) return 0.f;
  const double c = std::clamp(double(v.z) / len, -1.0, 1.0);
  return float(std::acos(c) * kRad2Deg);
}

float AimingInput(const Vec3& v, float minSpeed, float maxSpeed, float coneAngle, float pointerDx) {
  const float b = AimAngle(v);
  if (b > coneAngle || (b == coneAngle && v.x <= 0.f)) return 0.f;
  // A zero cone gets this far only with b = 0 and v.x > 0; t = 1 then avoids dividing by zero.
  // With minSpeed 1, maxSpeed 3 and a cone of 30, b = 15 gives t = 0.5 and speed 2.
  const float t = coneAngle > 0.f ? std::clamp(b / coneAngle, 0.f, 1.f) : 1.f;
  const float speed = maxSpeed + (minSpeed - maxSpeed) * t;
  if (v.x > 0.f) return speed;
  if (v.x < 0.f) return -speed;
  return pointerDx;
}

float OrbitDragInput(float pointerDx, float pointerY, float ballScreenY) {
  return pointerY < ballScreenY ? -pointerDx : pointerDx;
}

Vec2 FlatDirection(const Vec3& from, const Vec3& to) {
  const Vec2 d(to.x - from.x, to.z - from.z);
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  return len > 1e-5f ? d / len : Vec2(0.f);
}

float SwingAngle(Vec2 a, Vec2 b) {
  const double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y);
  const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y);
  const double d = la * lb;
  float angle = 0.f;
  if (d >= 1e-15) {
    const double c = std::clamp((double(a.x) * b.x + double(a.y) * b.y) / d, -1.0, 1.0);
    angle = float(std::acos(c) * kRad2Deg);
  }
  // From (0, 1) to (1, 0) the cross product is -1, so the result is -90.
  return a.x * b.y - a.y * b.x < 0.f ? -angle : angle;
}

Vertical VerticalMotion(bool nearPot, bool shotReady, bool& vertCam) {
  if (nearPot && shotReady) {
    vertCam = true;
    return Vertical::Rise;
  }
  if (!nearPot) {
    vertCam = false;
    return Vertical::Fall;
  }
  return vertCam ? Vertical::Rise : Vertical::Hold;
}

float Rise(float value, float speed, float dt) { return value < 1.f ? value + speed * dt : 1.f; }

float Fall(float value, float speed, float dt) { return value > 0.5f ? value - speed * dt : 0.5f; }

}  // namespace golf::camera_rules
