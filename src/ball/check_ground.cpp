/*
 * Probes around the ball each frame and writes drag, spin and sleep settings to its rigidbody
 * according to the tags found. Start picks the damping values that Update applies on ordinary
 * ground. Update also sets PlayerController's nearPot from the distance to the pot area.
 */
#include "ball/check_ground.h"

#include "ball/player_controller.h"
#include "level/game_names.h"
#include "level/level_type.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace golf {

void CheckGround::Start() {
  playerController = GetComponent<PlayerController>();
  // A template may supply an empty list, and front() below needs at least one entry.
  if (modeDrags.empty()) {
    eng::Log::Warning("ball", "CheckGround has no damping set; using the defaults");
    modeDrags.push_back(ModeDrags{});
  }
  // Only the first set is used, and it overwrites whatever the four player fields held before
  // Start.
  const ModeDrags& d = modeDrags.front();
  playerDrag = d.playerDrag;
  playerAngularDrag = d.playerAngularDrag;
  playerMaxAngularVelocity = d.playerMaxAngularVelocity;
  playerSleepThreshold = d.playerSleepThreshold;
}

void CheckGround::Update() {
  PlayerController* pc = playerController.get();
  eng::Rigidbody* rb = pc ? pc->rb.get() : nullptr;
  if (!rb) return;
  const eng::Vec3 ball = transform().position();
  // The radius of 0.22 reaches 0.02 past a ball of radius 0.2, enough to find a surface it rests
  // on. Triggers are ignored.
  const std::vector<eng::Collider*> under = eng::Physics::OverlapSphere(
      ball, kProbeRadius, pc->levelArchitecture, eng::QueryTriggerInteraction::Ignore);
  bool any = false;
  // Each matching collider writes its whole set of values, so when several are touched the last
  // one in the list decides.
  for (eng::Collider* c : under) {
    if (&c->gameObject() == &gameObject()) continue;  // the ball's own collider
    // Set before the tag is examined, so a collider with some other tag keeps the previous
    // settings and does not count as being in the air.
    any = true;
    const std::string& tag = c->gameObject().tag;
    if (tag == tags::kGround || tag == tags::kObstacle || tag == tags::kWall) {
      // Without a pot area the huge distance falls outside both radii.
      const float d = pc->potArea ? eng::Distance(ball, pc->potArea->transform().position()) : 1e9f;
      rb->SetDrag(playerDrag);
      rb->SetAngularDrag(playerAngularDrag);
      rb->SetMaxAngularVelocity(playerMaxAngularVelocity);
      // With the default radii, 0.5 sets nearPot and the fixed threshold, 1.5 sets nearPot with
      // the ball's usual threshold, and 3 clears nearPot. In LUCKY_SHOT the inner zone leaves the
      // threshold unchanged.
      if (d <= potAreaRadiusSmall) {
        if (LevelType::type != LevelType::Type::LUCKY_SHOT) rb->SetSleepThreshold(0.05f);
        pc->nearPot = true;
      } else {
        rb->SetSleepThreshold(playerSleepThreshold);
        pc->nearPot = d <= potAreaRadiusBig;
      }
    } else if (tag == tags::kSpiral || tag == tags::kPipe) {
      // No damping in spirals and pipes, so the ball keeps its speed, and the low threshold lets
      // it move more slowly before it falls asleep. nearPot keeps its last value here.
      rb->SetSleepThreshold(0.005f);
      rb->SetDrag(0.f);
      rb->SetAngularDrag(0.f);
      rb->SetMaxAngularVelocity(500.f);
    }
  }
  // Nothing touched: moderate damping, and the low threshold so the ball does not fall asleep
  // early. nearPot is again left as it was.
  if (!any) {
    rb->SetSleepThreshold(0.005f);
    rb->SetDrag(1.f);
    rb->SetAngularDrag(1.f);
    rb->SetMaxAngularVelocity(500.f);
  }
}

}  // namespace golf

namespace golf {
namespace {
eng::TypeRegistration<CheckGround> g_reg("CheckGround", [](auto& t) {
  t.Field("potAreaRadiusSmall", &CheckGround::potAreaRadiusSmall);
  t.Field("potAreaRadiusBig", &CheckGround::potAreaRadiusBig);
  t.Field("modeDrags", &CheckGround::modeDrags);
  t.Field("playerDrag", &CheckGround::playerDrag);
  t.Field("playerAngularDrag", &CheckGround::playerAngularDrag);
  t.Field("playerMaxAngularVelocity", &CheckGround::playerMaxAngularVelocity);
  t.Field("playerSleepThreshold", &CheckGround::playerSleepThreshold);
});
}  // namespace
}  // namespace golf
