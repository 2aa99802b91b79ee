#pragma once
// The catalogue holder: the authored arrays of coin offers, kits and trails, in
// catalogue order (the kit availability record follows it, "SelectedTrail" is a
// position in `trails`, and Kit::index equals the kit's position in `kits`).
//
// The first holder becomes `instance` and survives scene loads; a second copy
// (made when the start-up scene loads again) destroys its own object. The game's
// holder is the template "Catalogue/Catalogue".

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "store/coin_offer.h"
#include "store/kit.h"
#include "store/trail.h"

namespace golf {

class SO_Reference : public eng::Component {
 public:
  static inline eng::Ref<SO_Reference> instance;
  static constexpr const char* kTemplatePath = "Catalogue/Catalogue";

  std::vector<std::shared_ptr<CoinOffer>> coinOffers;
  std::vector<std::shared_ptr<Kit>> kits;
  std::vector<std::shared_ptr<Trail>> trails;

  void Awake() override;

  // What is wrong with the authored arrays (empty when the catalogue is sound):
  // unique kit codes and trail keys, Kit::index equal to its position, at least one
  // kit, exactly one free coin offer, first, with index 0.
  std::vector<std::string> CatalogueProblems() const;
};

}  // namespace golf
