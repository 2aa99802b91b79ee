#include "ball/trajectory_projection.h"

#include "ball/player_controller.h"
#include "platform/core/reflection.h"
#include "platform/render/line_renderer.h"

namespace golf {

void TrajectoryProjection::Start() {
  playerController = GetComponent<PlayerController>();
  // The first line among the ball and its active children: the preview line on the
  // ball itself (the aim line's dragger is hidden outside aiming).
  lr = GetComponentInChildren<eng::LineRenderer>();
}

void TrajectoryProjection::SetTrajectory(float, float, eng::Vec3) {}

void TrajectoryProjection::KillDots() {
  if (lr) lr->SetPositionCount(0);
}

namespace {
eng::TypeRegistration<TrajectoryProjection> g_reg("TrajectoryProjection", [](auto& t) {
  t.Field("trajectoryLength", &TrajectoryProjection::trajectoryLength);
  t.Field("forceMultiplier", &TrajectoryProjection::forceMultiplier);
  t.Field("nearPotForce", &TrajectoryProjection::nearPotForce);
  t.Method("KillDots", &TrajectoryProjection::KillDots);
});
}  // namespace

}  // namespace golf
