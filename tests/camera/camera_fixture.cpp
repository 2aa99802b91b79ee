/*
 * Builds the scene for the camera tests by hand instead of loading the game's own, and gives the
 * tests a few helpers. SetUp makes the course, cameras and level controller first, then the ball,
 * links them and runs one frame before it opens play. It does not wait for the ball to rest, so a
 * test that aims calls WaitUntilReady first.
 */
#include "camera/camera_fixture.h"

#include <memory>
#include <optional>

#include "ball/heads_up_display.h"
#include "course/course_builder.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/pointer_raycast.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace camera_testing {

using eng::Vec2;
using eng::Vec3;

void CameraTest::SetUp() {
  EngineTest::SetUp();
  eng::GameObject* ground = scene().CreateGameObject("Ground");
  ground->tag = "Ground";
  ground->layer = golf::kCourseLayer;
  ground->isStatic = true;
  ground->transform().SetPosition({0, -0.5f, 0});
  // Centred at y = -0.5 and 1 high, the slab has its top at y = 0, the level the other heights are
  // measured from.
  ground->AddComponent<eng::BoxCollider>()->SetSize({40, 1, 60});

  pot = scene().CreateGameObject("Pot Area");
  pot->tag = "Pot Area";
  pot->transform().SetPosition({0, 0, 2});

  eng::GameObject* main = scene().CreateGameObject("Main Camera");
  main->tag = "MainCamera";
  camera = main->AddComponent<eng::Camera>();
  brain = main->AddComponent<eng::CameraBrain>();
  // Presses reach the ball along the main camera's ray, as in the game scene.
  eng::PhysicsPointer::SetRayProvider([](Vec2 p) -> std::optional<eng::Ray> {
    // The camera is looked up on each call, so the provider holds no pointer to this scene's
    // camera.
    if (eng::Camera* cam = eng::Camera::main()) return cam->ScreenPointToRay(p);
    return std::nullopt;
  });

  // The rig as the game scene builds it.
  eng::GameObject* playerCam = scene().CreateGameObject("Player Camera");
  rig = playerCam->AddComponent<eng::OrbitCamera>();
  golf::CameraMovement::SetUpRig(*rig);

  eng::GameObject* holder = scene().CreateGameObject("Game Manager");
  gm = holder->AddComponent<golf::GameManager>();

  player = eng::Resources::Instantiate("Player/Player");
  player->transform().SetPosition({0, 0.2f, 0});
  pc = player->GetComponent<golf::PlayerController>();
  movement = player->GetComponent<golf::CameraMovement>();
  obstruction = player->GetComponent<golf::CameraObstruction>();
  pc->gameManager = gm;
  rig->follow = player;
  rig->lookAt = player;
  Frames(1);
  // Set after the first frame, so these values replace whatever that frame left in them.
  gm->playerActive = true;
  if (auto* hud = player->GetComponent<golf::HeadsUpDisplay>()) hud->shotsAllowed = 10;
}

void CameraTest::WaitUntilReady() {
  Frames(1);
  // 600 frames at 1/60 s make the 10 s limit. The assertion below returns from this helper only;
  // the calling test runs on.
  for (int i = 0; i < 600 && !pc->shotReady; ++i) Frames(1);
  ASSERT_TRUE(pc->shotReady) << "the ball never came to rest";
}

Vec2 CameraTest::BallOnScreen() const {
  const Vec3 s = camera->WorldToScreenPoint(player->transform().position());
  return {s.x, s.y};
}

eng::Rigidbody* CameraTest::rb() const { return pc->rb.get(); }

eng::GameObject* CameraTest::Block(const char* name, const Vec3& position, const Vec3& size) {
  eng::GameObject* go = scene().CreateGameObject(name);
  go->tag = "Wall";
  go->layer = golf::kCourseLayer;
  go->isStatic = true;
  go->transform().SetPosition(position);
  // The scale alone gives the block its size, for collider and mesh alike.
  go->transform().SetLocalScale(size);
  go->AddComponent<eng::BoxCollider>();
  go->AddComponent<eng::MeshFilter>()->SetMesh("builtin/box");
  auto* r = go->AddComponent<eng::MeshRenderer>();
  // One material per call, so recolouring one block leaves the others unchanged.
  auto m = std::make_shared<eng::Material>("Lit");
  m->name = name;
  m->SetColor(eng::Color(0.8f, 0.5f, 0.3f, 0.4f));
  r->SetSharedMaterial(m);
  return go;
}

}  // namespace camera_testing
