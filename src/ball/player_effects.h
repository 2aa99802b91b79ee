#pragma once
// The ball's particle effects: the puff when it is struck, sparks on walls and
// obstacles, dust when it bounces on the ground, fireworks at the hole and the
// force particles at full power.

#include "platform/core/component.h"

namespace eng {
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace eng

namespace golf {

class PlayerController;
class AudioManager;

class PlayerEffects : public eng::Component {
 public:
  eng::Ref<PlayerController> playerController;
  eng::Ref<AudioManager> audioManager;
  eng::Ref<eng::GameObject> spark, fall, hit, win, force;
  eng::Ref<eng::Rigidbody> rb;
  eng::Ref<eng::ParticleSystem> forcePs;
  float lerpNormalized = 0.f;

  void Start() override;

  void HitEffect();
  // Both return the copy's particle system, or null when none was made (no
  // contact point, no template, or for dust a ball that is not bouncing).
  eng::ParticleSystem* SparkEffect(const eng::Collision& collision);
  eng::ParticleSystem* FallEffect(const eng::Collision& collision);
  void WinEffect();
  void ForceEffect(bool start);
};

}  // namespace golf
