#pragma once
// The frame-rate figure of `--fps`: a small caption in the bottom-left corner that
// shows frames per second and the engine's share of each frame, averaged over half
// a second. It lives on an object kept across scene loads.

#include <functional>

namespace app {

// Creates the caption and returns what the main loop calls after every frame.
std::function<void(float interval, float work)> ShowFrameRate();

}  // namespace app
