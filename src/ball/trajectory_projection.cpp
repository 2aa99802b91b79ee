#include "ball/trajectory_projection.h"

#include <algorithm>

#include "ball/physics_player.h"
#include "ball/player_controller.h"
#include "level/game_names.h"
#include "level/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"

namespace golf {

const std::vector<std::string>& TrajectoryProjection::CopiedTags() {
  static const std::vector<std::string> copied{tags::kGround, tags::kWall, tags::kObstacle,
                                               tags::kSpiral, tags::kFan};
  return copied;
}

float TrajectoryProjection::ForceMultiplierFor(int points) {
  if (points <= 0) return 0.f;
  return float(10 / points);
}

void TrajectoryProjection::Start() {
  playerController = GetComponent<PlayerController>();
  BuildProjectionScene();
  // The first line among the ball and its active children: the preview line on the
  // ball itself (the aim line's dragger is hidden outside aiming).
  lr = GetComponentInChildren<eng::LineRenderer>();
  if (!lr) eng::Log::Warning("ball", "the trajectory preview has no line to draw on");
}

void TrajectoryProjection::BuildProjectionScene() {
  eng::Scene& scene = eng::SceneManager::CreateScene(kSceneName, eng::LocalPhysicsMode::Physics3D);
  projectionScene = &scene;
  physicsProjectionScene = eng::GetPhysicsScene(scene);
  CopyCourse();

  if (physicsPlayer.empty() || !eng::Resources::Exists(physicsPlayer.path)) {
    eng::Log::Error("ball", "the trajectory preview's ball template '", physicsPlayer.path,
                    "' is missing; the preview stays empty");
    return;
  }
  eng::GameObject* ball = nullptr;
  try {
    ball = eng::Resources::Instantiate(physicsPlayer.path, transform().position(),
                                       transform().rotation());
  } catch (const eng::TemplateError& e) {
    eng::Log::Error("ball", "the trajectory preview's ball could not be made: ", e.what());
    return;
  }
  eng::SceneManager::MoveGameObjectToScene(ball, scene);
  newPhysicsPlayer = ball;
  rb = ball->GetComponent<eng::Rigidbody>();
  if (!rb) eng::Log::Error("ball", "the trajectory preview's ball has no rigid body");
}

void TrajectoryProjection::CopyCourse() {
  dynamicObjects.clear();
  std::vector<eng::GameObject*> originals;
  for (const std::string& tag : CopiedTags())
    for (eng::GameObject* go : eng::GameObject::FindGameObjectsWithTag(tag))
      // Only the game's own course: earlier copies live in other preview scenes.
      if (go->activeInHierarchy() && go->scene().physicsMode() == eng::LocalPhysicsMode::None)
        originals.push_back(go);
  for (eng::GameObject* original : originals) {
    eng::GameObject* copy = CopyForPreview(*original);
    if (copy && !copy->isStatic) dynamicObjects.emplace_back(original, copy);
  }
}

eng::GameObject* TrajectoryProjection::CopyForPreview(const eng::GameObject& original) {
  // Colliders only: no renderers (the copy is never drawn), no bodies and no scripts
  // (the copy is posed by the mirror, not by physics or its rotators). Nested copies
  // of other tagged objects stay; the preview's world holds only colliders. The copy
  // is made in the preview's scene, so nothing of it wakes in the game's.
  eng::GameObject* copy = eng::InstantiateInScene(
      original, *projectionScene,
      [](const eng::Component& c) { return dynamic_cast<const eng::Collider*>(&c) != nullptr; });
  copy->transform().SetLocalScale(copy->transform().localScale() * kCopyScale);
  return copy;
}

void TrajectoryProjection::Update() {
  LevelManager* lm = LevelManager::instance.get();
  if (lm && lm->loadedLevel) MirrorDynamicObjects();
}

void TrajectoryProjection::MirrorDynamicObjects() {
  for (auto& [course, copy] : dynamicObjects) {
    eng::GameObject* from = course.get();
    eng::GameObject* to = copy.get();
    if (!from || !to) continue;
    to->transform().SetPositionAndRotation(from->transform().position(),
                                           from->transform().rotation());
  }
}

void TrajectoryProjection::SetTrajectory(float impactForce, float lerpNormalized,
                                         eng::Vec3 distanceCovered) {
  eng::Rigidbody* body = rb.get();
  eng::LineRenderer* line = lr.get();
  if (!body || !line || !ProjectionSceneLoaded()) return;
  const int points = std::max(trajectoryLength, 0);

  body->SetPosition(transform().position());
  body->SetRotation(eng::Quat(1, 0, 0, 0));
  body->SetVelocity(eng::Vec3(0));
  body->SetAngularVelocity(eng::Vec3(0));
  // The damping for the ground under the strike, so the same aim always draws the
  // same line whatever the previous update left.
  if (auto* pp = newPhysicsPlayer ? newPhysicsPlayer->GetComponent<PhysicsPlayer>() : nullptr)
    pp->Retune();

  PlayerController* pc = playerController.get();
  const float m = forceMultiplier * (pc && pc->nearPot ? nearPotForce : 1.f);
  const eng::Vec3 flat(distanceCovered.x, 0, distanceCovered.z);
  if (eng::Magnitude(flat) > 0.f)
    body->AddForce(-flat * impactForce * m * lerpNormalized, eng::ForceMode::Impulse);

  points_.resize(size_t(points));
  const float step = eng::Time::fixedDeltaTime;
  eng::Transform& simulated = newPhysicsPlayer->transform();
  for (int i = 0; i < points; ++i) {
    points_[size_t(i)] = simulated.position();
    physicsProjectionScene.Simulate(step);
  }
  line->SetPositions(points_);
}

void TrajectoryProjection::KillDots() {
  if (lr) lr->SetPositionCount(0);
}

bool TrajectoryProjection::ProjectionSceneLoaded() const {
  if (!projectionScene || !eng::Engine::Exists()) return false;
  for (const auto& s : eng::Engine::Get().scenes())
    if (s.get() == projectionScene) return true;
  return false;
}

namespace {
eng::TypeRegistration<TrajectoryProjection> g_reg("TrajectoryProjection", [](auto& t) {
  t.Field("physicsPlayer", &TrajectoryProjection::physicsPlayer);
  t.Field("trajectoryLength", &TrajectoryProjection::trajectoryLength);
  t.Field("forceMultiplier", &TrajectoryProjection::forceMultiplier);
  t.Field("nearPotForce", &TrajectoryProjection::nearPotForce);
  t.Method("KillDots", &TrajectoryProjection::KillDots);
});
}  // namespace

}  // namespace golf
