/*
 * `Start` collects the children's particle systems, and both trigger callbacks pass through
 * `WindDown`, which clears their loop flags instead of stopping them outright.
 */
#include "course/flag_particle_destroy.h"

#include <algorithm>
#include <cctype>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"

namespace golf {

namespace {
eng::TypeRegistration<flag_particle_destroy> reg("flag_particle_destroy", [](auto& t) {
  t.Field("particles_", &flag_particle_destroy::particles_);
  t.Field("tag_", &flag_particle_destroy::tag_);
});

// An empty string counts as blank, since `all_of` is true for an empty range. Taking `unsigned
// char` keeps `isspace` defined for bytes above 127.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

void flag_particle_destroy::Start() {
  particles_.clear();
  eng::Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    particles_.emplace_back(t.GetChild(i)->gameObject().GetComponent<eng::ParticleSystem>());
}

void flag_particle_destroy::WindDown(eng::Collider& other) {
  if (Blank(tag_) || !other.gameObject().CompareTag(tag_)) return;
  // Null entries are skipped, and systems no longer looping are not written again on repeated stay
  // calls.
  for (auto& p : particles_)
    if (p && p->main.loop) p->main.loop = false;
}

}  // namespace golf
