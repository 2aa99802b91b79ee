#pragma once
// The default models of the player's ball, built in code and named in the mesh
// library so templates can use them:
//   "ball/club"  a putter: the head's face looks along +Z with its sole on the
//                ground under a ball of radius kBallRadius whose centre is at the
//                origin; the shaft rises behind it (-Z).
//   "ball/ball"  the golf ball itself, radius kBallRadius.

namespace golf::ball_models {

inline constexpr float kBallRadius = 0.2f;

// Registers the generator (also done once at start-up; harmless to repeat).
void Register();

}  // namespace golf::ball_models
