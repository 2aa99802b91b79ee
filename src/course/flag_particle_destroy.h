#pragma once
// Particle effects around the flag that wind down when an object with the given tag
// touches the trigger: looping effects finish their current cycle and stop.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/particle_system.h"

namespace golf {

class flag_particle_destroy : public eng::Component {
 public:
  std::vector<eng::Ref<eng::ParticleSystem>> particles_;  // one per direct child, built at start
  std::string tag_;

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override { WindDown(other); }
  void OnTriggerStay(eng::Collider& other) override { WindDown(other); }

 private:
  void WindDown(eng::Collider& other);
};

}  // namespace golf
