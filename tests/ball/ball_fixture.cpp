/*
 * Sets up a small course with the ball on it and plays strokes by calling the ball's pointer
 * callbacks directly. SetUp fills the shared pointers, so it must run before the other helpers. A
 * stroke goes Press, then DragBy or HoldAt, then Release, with frames run in between so that the
 * components can react. Each event is built afresh from the ball's present place on screen, so it
 * follows a moved ball or camera.
 */
#include "ball/ball_fixture.h"

#include "course/course_builder.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"

namespace ball_testing {

using eng::Vec2;
using eng::Vec3;

void BallTest::SetUp() {
  EngineTest::SetUp();
  eng::GameObject* ground = scene().CreateGameObject("Ground");
  ground->tag = "Ground";
  ground->layer = golf::kCourseLayer;
  ground->isStatic = true;
  ground->transform().SetPosition({0, -0.5f, 0});
  // The slab is 1 thick and centred at -0.5, so its top lies at height 0.
  ground->AddComponent<eng::BoxCollider>()->SetSize({40, 1, 60});

  eng::GameObject* pot = scene().CreateGameObject("Pot Area");
  pot->tag = "Pot Area";
  pot->transform().SetPosition({0, 0, 25});

  eng::GameObject* cam = scene().CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  camera = cam->AddComponent<eng::Camera>();

  eng::GameObject* holder = scene().CreateGameObject("Game Manager");
  gm = holder->AddComponent<golf::GameManager>();

  player = eng::Resources::Instantiate("Player/Player");
  player->transform().SetPosition({0, 0.2f, 0});
  pc = player->GetComponent<golf::PlayerController>();
  hud = player->GetComponent<golf::HeadsUpDisplay>();
  rb = player->GetComponent<eng::Rigidbody>();
  pc->gameManager = gm;
  TurnCamera(0.f);
  Frames(1);
  // The opening camera move is not part of these tests.
  gm->playerActive = true;
  hud->shotsAllowed = 10;
}

void BallTest::TurnCamera(float heading) {
  const Vec3 ball = player ? player->transform().position() : Vec3(0, 0.2f, 0);
  // Heading 0 puts the camera at z -5 from the ball, looking along +z; heading 90 puts it at x -5,
  // looking along +x.
  const Vec3 back = eng::quat::AngleAxis(heading, eng::vec::up) * Vec3(0, 0, -5);
  camera->transform().SetPosition(ball + back + Vec3(0, 2.5f, 0));
  camera->transform().LookAt(ball);
}

void BallTest::WaitUntilReady() {
  // At least one frame, so that a ball moved by the test has been seen moving.
  Frames(1);
  // 600 frames are 10 s at 60 a second. The assertion below ends only this helper, so the calling
  // test still goes on.
  for (int i = 0; i < 600 && !pc->shotReady; ++i) Frames(1);
  ASSERT_TRUE(pc->shotReady) << "the ball never came to rest";
}

Vec2 BallTest::BallOnScreen() const {
  const Vec3 s = camera->WorldToScreenPoint(player->transform().position());
  return {s.x, s.y};
}

eng::PointerEventData BallTest::Event(Vec2 at) const {
  eng::PointerEventData e;
  e.position = at;
  // The press point is the ball's centre, so the pull is the offset of the event's position from
  // it.
  e.pressPosition = BallOnScreen();
  e.pointerPress = player;
  return e;
}

void BallTest::Press() {
  pc->OnPointerDown(Event(BallOnScreen()));
  Frames(1);
}

void BallTest::DragBy(Vec2 delta) {
  // A few drag updates on the way, as a finger gives them.
  const Vec2 from = BallOnScreen();
  // A pull of (0, -200) is sent as -50, -100, -150 and -200, measured from the centre read before
  // the loop.
  for (int i = 1; i <= 4; ++i) {
    pc->OnDrag(Event(from + delta * (float(i) / 4.f)));
    Frames(1);
  }
}

void BallTest::HoldAt(Vec2 delta, int frames) {
  for (int i = 0; i < frames; ++i) {
    pc->OnDrag(Event(BallOnScreen() + delta));
    Frames(1);
  }
}

void BallTest::Release() {
  // The release is reported at the ball's centre, not at the last drag point.
  pc->OnPointerUp(Event(BallOnScreen()));
  Frames(1);
}

void BallTest::Shot(Vec2 delta) {
  Press();
  DragBy(delta);
  Release();
}

void BallTest::WaitForSwing() {
  // The wait lasts while the dragger is shown, up to 120 frames, and ends at once if there is no
  // renderer.
  for (int i = 0;
       i < 120 && pc->draggerRenderer && pc->draggerRenderer->gameObject().activeInHierarchy(); ++i)
    Frames(1);
  Frames(1);
}

}  // namespace ball_testing
