#pragma once
// The line that shows, while aiming, where the ball will go. When the level starts
// the course's colliders are copied into a physics scene of their own, together with
// one simulated ball; each drag update strikes the simulated ball as the current aim
// would, steps that scene once per point and draws the visited positions. Moving
// course parts (fans, turning obstacles) are mirrored into the copy every frame, so
// the line bounces off them where they stand now.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics.h"

namespace eng {
class GameObject;
class LineRenderer;
class Rigidbody;
class Scene;
class Transform;
}  // namespace eng

namespace golf {

class PhysicsPlayer;
class PlayerController;

class TrajectoryProjection : public eng::Component {
 public:
  static constexpr const char* kSceneName = "Trajectory Projection";
  // Course objects copied into the preview, in this order.
  static const std::vector<std::string>& CopiedTags();
  // Copies are made as roots; the course templates scale their pieces by 0.1 in
  // total above them, so a copy's own local scale times this stands as the piece.
  static constexpr float kCopyScale = 10.f;

  // Scene-editor values.
  eng::TemplateRef physicsPlayer{"Player/Physics Player"};
  int trajectoryLength = 10;    // points of the line = simulated steps
  float forceMultiplier = 1.f;  // set by the kit set-up from trajectoryLength
  float nearPotForce = 1.f;     // extra factor while the ball is near the hole

  // Set when the component starts. The preview's scene lives until the next scene
  // load, which unloads it with the game's scene.
  eng::Scene* projectionScene = nullptr;
  eng::PhysicsScene physicsProjectionScene;
  eng::Ref<eng::GameObject> newPhysicsPlayer;
  eng::Ref<eng::Rigidbody> rb;
  eng::Ref<eng::LineRenderer> lr;
  eng::Ref<PlayerController> playerController;
  // Non-static course objects and their copies, mirrored every frame.
  std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Ref<eng::GameObject>>> dynamicObjects;

  // The impulse factor that makes `points` steps reach about as far as ten steps of
  // real flight: 10 / points in whole numbers, 0 beyond ten points.
  static float ForceMultiplierFor(int points);

  void Start() override;
  void Update() override;
  void SetTrajectory(float impactForce, float lerpNormalized, eng::Vec3 distanceCovered);
  void KillDots();
  // Copies the course objects' poses onto their copies.
  void MirrorDynamicObjects();

 private:
  void BuildProjectionScene();
  void CopyCourse();
  eng::GameObject* CopyForPreview(const eng::GameObject& original);
  bool ProjectionSceneLoaded() const;
  std::vector<eng::Vec3> points_;
};

}  // namespace golf
