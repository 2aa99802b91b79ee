/*
 * Stateless functions that turn a pointer drag into a shot. FromPointer fixes the order of offset,
 * heading turn and clamp; the clamped result goes to PowerFraction, whose value in turn scales the
 * strike, the line width and the swing speed.
 */
#include "ball/aim.h"

#include <algorithm>
#include <cmath>

namespace golf::aim {

using eng::Vec2;
using eng::Vec3;

Vec3 LocalOffset(const Vec2& startPointer, const Vec2& endPointer, float draggerSensitivity) {
  // With sensitivity 2, a drag from (400, 600) to (450, 400) gives dx 50 and dy -200, so the
  // offset is (1, 0, -4). Ending at y 700 instead gives dy 0.
  const float dx = endPointer.x - startPointer.x;
  const float dy = std::min(endPointer.y - startPointer.y, 0.f);
  return {dx * draggerSensitivity / 100.f, 0.f, dy * draggerSensitivity / 100.f};
}

Vec3 TurnByHeading(const Vec3& localOffset, float headingDegrees) {
  Vec3 turned = eng::quat::AngleAxis(headingDegrees, eng::vec::up) * localOffset;
  // Removes any rounding left in y, so later lengths are purely horizontal.
  turned.y = 0.f;
  return turned;
}

Vec3 ClampToDistance(const Vec3& offset, float draggerDistance) {
  // A negative limit is treated as 0, which gives a zero offset.
  return eng::ClampMagnitude(offset, std::max(draggerDistance, 0.f));
}

Drag FromPointer(const Vec2& startPointer, const Vec2& endPointer, float draggerSensitivity,
                 float headingDegrees, float draggerDistance) {
  Drag d;
  d.originalDistanceCovered = LocalOffset(startPointer, endPointer, draggerSensitivity);
  // With heading 0 and draggerDistance 2, (1, 0, -4) is about 4.12 long and shrinks to about
  // (0.49, 0, -1.94). The unclamped original stays available for CameraMovement.
  d.distanceCovered =
      ClampToDistance(TurnByHeading(d.originalDistanceCovered, headingDegrees), draggerDistance);
  return d;
}

float PowerFraction(const Vec3& distanceCovered, float draggerDistance) {
  // Written as a negation so that NaN is caught as well as zero and negative distances.
  if (!(draggerDistance > 0.f)) return 0.f;
  return eng::Magnitude(distanceCovered) / draggerDistance;
}

bool IsFullPower(float powerFraction) { return powerFraction >= kFullPowerFraction; }

bool IsCancelling(const Vec3& distanceCovered, float cancelOffset) {
  return eng::Magnitude(distanceCovered) < cancelOffset;
}

bool HasHorizontalOffset(const Vec3& distanceCovered) {
  return distanceCovered.x != 0.f || distanceCovered.z != 0.f;
}

Vec3 StrikeImpulse(const Vec3& distanceCovered, float impactForce, bool nearPot, float nearPotForce,
                   float powerFraction) {
  if (!HasHorizontalOffset(distanceCovered)) return Vec3(0);
  const float f = nearPot ? impactForce * nearPotForce : impactForce;
  // The pull counts twice, in the offset's length and in powerFraction, so the impulse grows with
  // its square. With draggerDistance 2 and force 3, a pull of 1 gives 1 * 3 * 0.5 = 1.5 and a pull
  // of 2 gives 6.
  return -Vec3(distanceCovered.x, 0.f, distanceCovered.z) * f * powerFraction;
}

float BlinkFraction(float timeSeconds, float blinkingSpeed) {
  float phase = std::fmod(timeSeconds * blinkingSpeed, 2.f);
  // fmod keeps the sign of its input, so negative times are shifted into 0 to 2. At speed 4, 0.125
  // s gives phase 0.5 and result 0.5, while 0.25 s gives phase 1 and the peak of 1.
  if (phase < 0.f) phase += 2.f;
  return 1.f - std::fabs(phase - 1.f);
}

float AimLineEndWidth(float startSize, float finalSize, float powerFraction) {
  return startSize + (finalSize - startSize) * eng::Clamp01(powerFraction);
}

Vec3 SwingStep(const Vec3& club, const Vec3& ball, float draggerSpeed, float powerFraction,
               float deltaTime) {
  const Vec3 toBall = ball - club;
  const float distance = eng::Magnitude(toBall);
  // Avoids dividing by a length near zero; a club already at the ball stays where it is.
  const Vec3 direction = distance > 1e-5f ? toBall / distance : Vec3(0);
  const float speed = draggerSpeed * eng::Clamp01(powerFraction);
  return club + direction * speed * deltaTime;
}

}  // namespace golf::aim
