/*
 * Holds the one live catalogue holder and checks its authored arrays. On waking, the first holder
 * takes `instance`, is kept across scene loads and logs each problem CatalogueProblems returns. A
 * later copy leaves before that, so the report isn't repeated. The problems are logged and nothing
 * more: an unsound catalogue stays in use, so code that reads the arrays still has to allow for
 * null entries.
 */
#include "store/so_reference.h"

#include <set>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "store/catalogue_asset.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"SO_Reference", [] { SO_Reference::instance.reset(); }};
eng::TypeRegistration<SO_Reference> reg("SO_Reference", [](auto& t) {
  t.Field("coinOffers", &SO_Reference::coinOffers);
  t.Field("kits", &SO_Reference::kits);
  t.Field("trails", &SO_Reference::trails);
  // Before every other component, so that anything starting in the same scene
  // finds the catalogue.
  t.ExecutionOrder(-1000);
});
}  // namespace

void SO_Reference::Awake() {
  // An empty handle or one that already points here passes; a different live holder means this one
  // is the extra copy.
  if (instance && instance.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  eng::DontDestroyOnLoad(&gameObject());
  for (const std::string& problem : CatalogueProblems()) eng::Log::Error("catalogue", problem);
}

std::vector<std::string> SO_Reference::CatalogueProblems() const {
  std::vector<std::string> problems;
  if (kits.empty()) problems.push_back("the catalogue has no kits");
  std::set<std::string> codes;
  for (size_t i = 0; i < kits.size(); ++i) {
    const Kit* kit = kits[i].get();
    if (!kit) {
      problems.push_back("kit " + std::to_string(i) + " is missing");
      continue;
    }
    // Positions count from 0: a kit with index 3 in the third place is reported as "has index 3
    // but is at position 2".
    if (kit->index != int(i))
      problems.push_back("kit '" + kit->kitCode + "' has index " + std::to_string(kit->index) +
                         " but is at position " + std::to_string(i));
    // The search finds nothing in an empty code as well as in one made of blanks. Such a code
    // never enters `codes`, so two blank ones are reported as missing, not as repeated.
    if (kit->kitCode.find_first_not_of(" \t\r\n") == std::string::npos)
      problems.push_back("kit " + std::to_string(i) + " has no kit code");
    else if (!codes.insert(kit->kitCode).second)
      problems.push_back("kit code '" + kit->kitCode + "' is used twice");
  }
  std::set<std::string> keys;
  for (size_t i = 0; i < trails.size(); ++i) {
    const Trail* trail = trails[i].get();
    if (!trail) {
      problems.push_back("trail " + std::to_string(i) + " is missing");
      continue;
    }
    if (trail->Key().find_first_not_of(" \t\r\n") == std::string::npos)
      problems.push_back("trail " + std::to_string(i) + " has no key");
    else if (!keys.insert(trail->Key()).second)
      problems.push_back("trail key '" + trail->Key() + "' is used twice");
  }
  if (!coinOffers.empty()) {
    const CoinOffer* first = coinOffers.front().get();
    // The null test comes first, so a missing first offer is reported instead of being read.
    if (!first || !first->free || first->index != 0)
      problems.push_back("the first coin offer must be the free one, with index 0");
    for (size_t i = 1; i < coinOffers.size(); ++i)
      if (coinOffers[i] && coinOffers[i]->free)
        problems.push_back("coin offer " + std::to_string(i) + " is free; only the first may be");
  }
  return problems;
}

}  // namespace golf
