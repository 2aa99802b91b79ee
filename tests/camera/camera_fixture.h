#pragma once
// A small course for the player camera: a flat "Ground" slab on the course layer,
// the hole's "Pot Area" two units ahead of the ball (so the ball rests near the
// hole), the main camera with a camera brain, the orbit rig "Player Camera"
// around the ball as the game scene sets it up, a level controller that lets the
// ball be played, and the ball from its real template (with its CameraMovement
// and CameraObstruction).

#include "ball/player_controller.h"
#include "camera/camera_movement.h"
#include "camera/camera_obstruction.h"
#include "level/game_manager.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/math.h"
#include "support/engine_test.h"

namespace eng {
class Camera;
class Rigidbody;
}  // namespace eng

namespace camera_testing {

class CameraTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;

  // Frames until the ball is ready to be struck (fails the test after 10 s).
  void WaitUntilReady();
  // The ball's centre on screen, through the main camera.
  eng::Vec2 BallOnScreen() const;
  // A course object on the course layer with a box collider and a mesh renderer
  // drawn with its own (unshared) Lit material.
  eng::GameObject* Block(const char* name, const eng::Vec3& position, const eng::Vec3& size);
  eng::Rigidbody* rb() const;

  eng::GameObject* player = nullptr;
  eng::GameObject* pot = nullptr;
  golf::PlayerController* pc = nullptr;
  golf::CameraMovement* movement = nullptr;
  golf::CameraObstruction* obstruction = nullptr;
  golf::GameManager* gm = nullptr;
  eng::Camera* camera = nullptr;
  eng::CameraBrain* brain = nullptr;
  eng::OrbitCamera* rig = nullptr;
};

}  // namespace camera_testing
