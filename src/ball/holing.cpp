/*
 * Applies both holing limits inclusively: with the hole at height 0, a ball at -0.25 still counts.
 */
#include "ball/holing.h"

namespace golf::holing {

bool IsHoled(float ballHeight, float holeHeight, float ballSpeed, bool alreadyHoled) {
  return ballHeight <= holeHeight - kDepthBelowHole && ballSpeed <= kMaxSpeed && !alreadyHoled;
}

}  // namespace golf::holing
