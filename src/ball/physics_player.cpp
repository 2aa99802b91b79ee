/*
 * Keeps the preview ball's damping matched to the surface it is passing over. Start looks up the
 * real player and the preview's own body, and Update calls Retune every frame. Retune asks the
 * game's physics world what lies at the preview ball's position and writes the sleep threshold and
 * both drags to the body.
 */
#include "ball/physics_player.h"

#include "ball/check_ground.h"
#include "ball/player_controller.h"
#include "level/game_names.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace golf {

void PhysicsPlayer::Start() {
  if (eng::GameObject* player = eng::GameObject::Find(objects::kPlayer))
    playerController = player->GetComponent<PlayerController>();
  if (!playerController)
    eng::Log::Warning("ball", "the preview ball found no \"Player\" with a PlayerController");
  rb = GetComponent<eng::Rigidbody>();
  if (rb) {
    // The same limit PlayerController sets on the real ball, so spin is capped alike in both.
    rb->SetMaxAngularVelocity(500.f);
    // Cheap steps: the preview runs many of them on every drag update.
    rb->SetSolverIterations(1);
    rb->SetSolverVelocityIterations(1);
  }
  // The player's own radius replaces the registered value when a CheckGround is present.
  if (playerController)
    if (auto* ground = playerController->GetComponent<CheckGround>())
      potAreaRadius = ground->potAreaRadiusSmall;
}

void PhysicsPlayer::Update() { Retune(); }

void PhysicsPlayer::Retune() {
  eng::Rigidbody* body = rb.get();
  PlayerController* pc = playerController.get();
  if (!body || !pc) return;
  const eng::Vec3 ball = transform().position();
  // The game's own world: its course colliders stand where the preview's copies do.
  const std::vector<eng::Collider*> under = eng::Physics::OverlapSphere(
      ball, CheckGround::kProbeRadius, pc->levelArchitecture, eng::QueryTriggerInteraction::Ignore);
  bool any = false;
  for (eng::Collider* c : under) {
    if (&c->gameObject() == &pc->gameObject()) continue;  // the real ball
    // Set for any collider except the real ball, so a surface with none of the tags below leaves
    // the last settings in force.
    any = true;
    const std::string& tag = c->gameObject().tag;
    // Matches overwrite one another: when several tagged colliders overlap, the last in the list
    // decides.
    if (tag == tags::kGround || tag == tags::kObstacle || tag == tags::kWall) {
      // Inside the radius the threshold is 0.05 instead of 25, so a slow ball can still creep
      // towards the hole.
      const bool nearHole =
          pc->potArea && eng::Distance(ball, pc->potArea->transform().position()) <= potAreaRadius;
      body->SetSleepThreshold(nearHole ? 0.05f : kFarSleepThreshold);
      body->SetDrag(1.f);
      body->SetAngularDrag(1.f);
    } else if (tag == tags::kSpiral || tag == tags::kPipe) {
      body->SetSleepThreshold(0.005f);
      body->SetDrag(0.f);
      body->SetAngularDrag(0.f);
    }
  }
  // In the air the low threshold matters: with 25 the ball could fall asleep near the top of its
  // arc.
  if (!any) {
    body->SetSleepThreshold(0.005f);
    body->SetDrag(1.f);
    body->SetAngularDrag(1.f);
  }
}

namespace {
eng::TypeRegistration<PhysicsPlayer> g_reg("PhysicsPlayer", [](auto& t) {
  t.Field("potAreaRadius", &PhysicsPlayer::potAreaRadius);
});
}  // namespace

}  // namespace golf
