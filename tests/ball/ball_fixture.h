#pragma once
// A small course for the ball's components: a flat "Ground" slab on the course
// layer, a main camera behind the ball, a level controller that lets the ball be
// played, and the ball from its real template. Presses, drags and releases go to
// the ball's pointer callbacks at the screen points the camera sees.

#include <string>

#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "level/game_manager.h"
#include "platform/core/math.h"
#include "platform/input/pointer_event.h"
#include "support/engine_test.h"

namespace eng {
class Camera;
class Rigidbody;
}  // namespace eng

namespace ball_testing {

class BallTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;

  // Places the main camera behind the ball looking along `heading` degrees.
  void TurnCamera(float headingDegrees);
  // Frames until the ball is ready to be struck (fails the test after 10 s).
  void WaitUntilReady();
  // The ball's centre on screen.
  eng::Vec2 BallOnScreen() const;

  // One press on the ball, a drag to (dx, dy) pixels from it (screen y up), and
  // optionally the release; frames pass between the steps as they would.
  void Press();
  void DragBy(eng::Vec2 delta);
  // Holds the finger at (dx, dy) pixels from the ball for some frames.
  void HoldAt(eng::Vec2 delta, int frames);
  void Release();
  void Shot(eng::Vec2 delta);
  // Frames until the club has swung into the ball (at most 2 s).
  void WaitForSwing();

  eng::GameObject* player = nullptr;
  golf::PlayerController* pc = nullptr;
  golf::HeadsUpDisplay* hud = nullptr;
  eng::Rigidbody* rb = nullptr;
  golf::GameManager* gm = nullptr;
  eng::Camera* camera = nullptr;

 private:
  eng::PointerEventData Event(eng::Vec2 at) const;
};

}  // namespace ball_testing
