#pragma once
// When a ball touching the hole counts as holed: it has sunk far enough into the
// cup and is slow enough not to lip out, and it has not been holed already.

namespace golf::holing {

inline constexpr float kDepthBelowHole = 0.25f;  // below the hole object's origin
inline constexpr float kMaxSpeed = 2.0f;

bool IsHoled(float ballHeight, float holeHeight, float ballSpeed, bool alreadyHoled);

}  // namespace golf::holing
