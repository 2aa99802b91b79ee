// Course files built into a level and played: the level goes into a scene with a
// ball dropped on the tee and struck, and 20 physics frames run. Whatever the file
// holds, the physics world must take it.
#include <cstdint>
#include <cstring>

#include "course/course_builder.h"
#include "course/course_format.h"
#include "fuzz_support.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Session& session = fuzz::Start();
  golf::BuiltCourse built;
  try {
    built = golf::BuildCourse(golf::ParseCourse(fuzz::Text(data, size), "fuzz.course.json"),
                              "Fuzz/course");
  } catch (const golf::CourseError&) {
    return 0;
  }
  eng::Engine& engine = *session.engine;
  eng::Scene& scene = engine.CreateScene("Fuzz Level", eng::LocalPhysicsMode::None);
  engine.SetActiveScene(scene);
  try {
    eng::Resources::InstantiateJson(built.tmpl, "Fuzz/course", nullptr, &scene);
  } catch (const eng::TemplateError&) {
    // A course the builder accepts must also load; the fuzzer reports it.
    __builtin_trap();
  }
  // The strike comes from the input's last bytes, so the fuzzer steers it.
  float push[2] = {1.f, 0.5f};
  if (size >= 8) std::memcpy(push, data + size - 8, 8);
  for (float& p : push)
    if (!(p > -20.f && p < 20.f)) p = 3.f;
  eng::GameObject* ball = scene.CreateGameObject("Ball");
  ball->transform().SetPosition(built.start + eng::Vec3(0, golf::CourseMetrics::kBallRadius, 0));
  ball->AddComponent<eng::SphereCollider>()->SetRadius(golf::CourseMetrics::kBallRadius);
  auto* body = ball->AddComponent<eng::Rigidbody>();
  body->SetVelocity({push[0], 0, push[1]});
  engine.RunFrames(20);
  engine.UnloadScene(scene);
  engine.RunFrames(1);
  return 0;
}
