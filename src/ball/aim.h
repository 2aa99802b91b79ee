#pragma once
// The arithmetic of one shot: from the press and drag on the screen to the aim
// offset, the power fraction and the strike impulse. Kept free of scene objects so
// the rules can be checked on their own; PlayerController feeds it live values.

#include "platform/core/math.h"

namespace golf::aim {

// Full-power feedback (blinking ball, force particles, trembling club, full meter)
// starts just short of the end of the pull so a player can hold it.
inline constexpr float kFullPowerFraction = 0.99f;
// The aim line is drawn this far below the ball and club centres: just above the
// ground under a ball of radius 0.2.
inline constexpr float kAimLineDrop = 0.18f;

// The drag in pixels turned into a local offset in world units (x sideways, z depth).
// Only a pull towards the bottom of the screen (screen y grows upwards) adds depth;
// a pull upwards counts as none.
eng::Vec3 LocalOffset(const eng::Vec2& startPointer, const eng::Vec2& endPointer,
                      float draggerSensitivity);

// The local offset turned about the world up axis by the camera's heading (degrees).
eng::Vec3 TurnByHeading(const eng::Vec3& localOffset, float headingDegrees);

// Shortened to draggerDistance when longer, keeping its direction.
eng::Vec3 ClampToDistance(const eng::Vec3& offset, float draggerDistance);

struct Drag {
  eng::Vec3 originalDistanceCovered{0};  // before the heading turn and the clamp
  eng::Vec3 distanceCovered{0};          // world offset from the ball to the club
};
// The whole drag update: offset, heading turn, clamp.
Drag FromPointer(const eng::Vec2& startPointer, const eng::Vec2& endPointer,
                 float draggerSensitivity, float headingDegrees, float draggerDistance);

// Length of the offset over draggerDistance (0 when draggerDistance is not positive).
float PowerFraction(const eng::Vec3& distanceCovered, float draggerDistance);
bool IsFullPower(float powerFraction);
// A release inside the cancel zone makes no shot.
bool IsCancelling(const eng::Vec3& distanceCovered, float cancelOffset);

// The impulse of the strike: away from the club, horizontal only, scaled by force
// and power. nearPotForce applies while the ball is close to the hole.
eng::Vec3 StrikeImpulse(const eng::Vec3& distanceCovered, float impactForce, bool nearPot,
                        float nearPotForce, float powerFraction);
// A strike needs a horizontal offset; without one nothing is struck or counted.
bool HasHorizontalOffset(const eng::Vec3& distanceCovered);

// Triangle wave between 0 and 1 with period 2 / blinkingSpeed seconds.
float BlinkFraction(float timeSeconds, float blinkingSpeed);
// The aim line's width at the club end.
float AimLineEndWidth(float startSize, float finalSize, float powerFraction);
// A point lowered onto the ground under it.
inline eng::Vec3 Lowered(const eng::Vec3& p) { return {p.x, p.y - kAimLineDrop, p.z}; }

// One frame of the club swing towards the ball: the new club position. The swing
// ends once the club is within kSwingContactDistance of the ball.
inline constexpr float kSwingContactDistance = 0.5f;
eng::Vec3 SwingStep(const eng::Vec3& club, const eng::Vec3& ball, float draggerSpeed,
                    float powerFraction, float deltaTime);

}  // namespace golf::aim
