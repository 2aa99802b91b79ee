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

struct RenderDemo {
  Ref<GameObject> ball;
  Ref<GameObject> camera;       // the real camera with the brain
  Ref<GameObject> playerCam;    // the orbit camera around the ball
  Ref<GameObject> overviewCam;  // the opening overview
  Ref<GameObject> hole;
};

struct RenderDemoOptions {
  // Start on the orbit camera (no opening blend): reproducible screenshots.
  bool skipOpeningBlend = false;
  // The ball rolls along its path; false keeps it at the start of the path.
  bool animateBall = true;
};

RenderDemo BuildRenderDemoScene(Scene& scene, const RenderDemoOptions& options = {});

}  // namespace eng
