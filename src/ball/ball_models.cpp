#include "ball/ball_models.h"

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/mesh_data.h"
#include "platform/render/mesh_shapes.h"

namespace golf::ball_models {

namespace {

using eng::Color;
using eng::Mat4;
using eng::MeshData;
using eng::Vec3;

Mat4 Pose(const Vec3& at, float tiltXDegrees = 0.f) {
  Mat4 m = glm::translate(Mat4(1), at);
  if (tiltXDegrees != 0.f)
    m = m * glm::mat4_cast(eng::quat::AngleAxis(tiltXDegrees, eng::vec::right));
  return m;
}

std::shared_ptr<MeshData> Club() {
  auto mesh = std::make_shared<MeshData>();
  const float ground = -kBallRadius;
  // Head: wide sideways, low, its face a little behind the ball's back.
  MeshData head = eng::meshes::Box({0.36f, 0.1f, 0.12f});
  eng::meshes::Paint(head, Color::Bytes(190, 196, 204));
  mesh->Append(head, Pose({0.f, ground + 0.06f, -0.06f}));
  // Neck and shaft, leaning back and up from the heel of the head.
  constexpr float kLean = -18.f;  // degrees, top of the shaft away from the ball
  const float shaftLength = 1.3f;
  MeshData shaft = eng::meshes::Cylinder(0.018f, shaftLength, 12);
  eng::meshes::Paint(shaft, Color::Bytes(220, 224, 230));
  const float c = std::cos(glm::radians(kLean)), s = std::sin(glm::radians(kLean));
  const Vec3 base{0.12f, ground + 0.1f, -0.08f};
  const Vec3 mid = base + Vec3(0.f, c, s) * (shaftLength * 0.5f);
  mesh->Append(shaft, Pose(mid, kLean));
  // Grip at the top.
  MeshData grip = eng::meshes::Cylinder(0.03f, 0.3f, 12);
  eng::meshes::Paint(grip, Color::Bytes(40, 40, 46));
  const Vec3 gripAt = base + Vec3(0.f, c, s) * (shaftLength - 0.15f);
  mesh->Append(grip, Pose(gripAt, kLean));
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<MeshData> Generate(const std::string& name) {
  if (name == "ball/club") return Club();
  if (name == "ball/ball") {
    auto m = std::make_shared<MeshData>(eng::meshes::Sphere(kBallRadius, 24, 16));
    return m;
  }
  eng::Log::Warning("ball", "no ball model named '", name, "'");
  return nullptr;
}

struct AutoRegister {
  AutoRegister() { Register(); }
} g_autoRegister;

}  // namespace

void Register() { eng::MeshLibrary::AddGenerator("ball/", &Generate); }

}  // namespace golf::ball_models
