#pragma once
// A small lit course that shows what the renderer and the camera rig do: boxes and
// ramps with bumpers, a hole with a flag, trees and rocks, water, the ball rolling
// along a path with its trail, an aim line, a ring sprite, a burst of confetti at
// the hole, shadows under everything, and an orbit camera driven by the brain
// (an overview camera blends over to it at the start).

#include "platform/core/object.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace golf {

struct RenderDemo {
  eng::Ref<eng::GameObject> ball;
  eng::Ref<eng::GameObject> camera;       // the real camera with the brain
  eng::Ref<eng::GameObject> playerCam;    // the orbit camera around the ball
  eng::Ref<eng::GameObject> overviewCam;  // the opening overview
  eng::Ref<eng::GameObject> hole;
};

struct RenderDemoOptions {
  // Start on the orbit camera (no opening blend): reproducible screenshots.
  bool skipOpeningBlend = false;
  // The ball rolls along its path; false keeps it at the start of the path.
  bool animateBall = true;
};

RenderDemo BuildRenderDemoScene(eng::Scene& scene, const RenderDemoOptions& options = {});

}  // namespace golf
