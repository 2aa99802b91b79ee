#pragma once
// The arithmetic of the player camera, apart from the scene, so that
// each rule can be checked on its own:
//   - the aiming cone: how fast the camera turns while the drag points sideways;
//   - the sign of a plain drag above or below the ball;
//   - the swing behind the ball: the signed angle between the line from the ball
//     to the hole and the line from the camera to the ball;
//   - the rise to the high orbit and the fall back to the middle one.

#include "platform/core/math.h"

namespace golf::camera_rules {

// The angle in degrees between `v` and the forward axis (0, 0, 1): 0 when the
// product of the two lengths is below 1e-15, the cosine clamped to [-1, 1].
float AimAngle(const eng::Vec3& v);

// The orbit input while aiming, from the drag offset `v` (before it is turned by
// the camera's heading; a downward pull gives a negative z):
//   - outside the cone (B > coneAngle, or B = coneAngle with v.x <= 0): 0;
//   - else speed = maxSpeed + (minSpeed - maxSpeed) * clamp(B / coneAngle, 0, 1),
//     +speed when v.x > 0, -speed when v.x < 0, and the pointer's own horizontal
//     movement `pointerDx` when v.x = 0.
float AimingInput(const eng::Vec3& v, float minSpeed, float maxSpeed, float coneAngle,
                  float pointerDx);

// The orbit input of a plain drag (not aiming): the pointer's horizontal movement,
// negated when the pointer is lower on the screen than the ball, so the finger
// drags the ground around the ball.
float OrbitDragInput(float pointerDx, float pointerY, float ballScreenY);

// The horizontal direction from `from` to `to`, (dx, dz) over its length, or (0, 0)
// when that length is 1e-5 or less.
eng::Vec2 FlatDirection(const eng::Vec3& from, const eng::Vec3& to);

// The signed angle in degrees from `a` to `b` (two flat directions): the angle
// between them (0 when the product of their lengths is below 1e-15), negative when
// a.x * b.y - a.y * b.x < 0. Added to the orbit's heading (times a gain), it turns
// the camera towards the line behind the ball.
float SwingAngle(eng::Vec2 a, eng::Vec2 b);

// What the vertical value does this frame.
enum class Vertical { Rise, Fall, Hold };

// The rise and fall rule: near the hole and ready, rise (and remember it in
// `vertCam`); away from the hole, fall (and forget it); near the hole but not
// ready, keep rising if a rise was begun, else hold.
Vertical VerticalMotion(bool nearPot, bool shotReady, bool& vertCam);

// One frame of the rise (towards 1: may pass it for one frame, then exactly 1) and
// of the fall (towards 0.5: may pass below it for one frame, then exactly 0.5).
float Rise(float value, float speed, float dt);
float Fall(float value, float speed, float dt);

}  // namespace golf::camera_rules
