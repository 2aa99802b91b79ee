/*
 * Keeps one shared Tag per name, so that two loads of a name can be compared by pointer.
 */
#include "services/tags/tag.h"

#include <map>

#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
std::map<std::string, std::shared_ptr<Tag>>& Assets() {
  static std::map<std::string, std::shared_ptr<Tag>> assets;
  return assets;
}
// Taggers that still hold a Tag keep it alive after the clear, but the next Load of its name makes
// a different asset.
eng::ResetHook resetTags{"Tag", [] { Assets().clear(); }};
}  // namespace

std::shared_ptr<Tag> Tag::Load(const std::string& name) {
  // The slot is a reference into the map, so filling it below also stores the new asset for later
  // loads.
  auto& slot = Assets()[name];
  if (!slot) slot = std::make_shared<Tag>(name);
  return slot;
}

}  // namespace golf
