#pragma once
// The coin offers shown when the player is short of the match's stake: one entry per
// coin offer of the catalogue, in catalogue order. The free offer (index 0) pays the
// first offer's coins for a rewarded advert; the others are sold in the store, and
// their buttons raise `_onStoreOffer` (the scene opens the store's coin tab).
//
// An entry (a copy of `_offerPrefab`) has the children "Name" (text), "Picture"
// (image) and "Button"; optional ones are "Amount" (text) and "Free Mark" (at any
// depth, shown on a free offer only).

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class GameObject;
}

namespace golf {

class PvP_Coins : public eng::Component {
 public:
  eng::Ref<eng::GameObject> _offerPrefab;  // one entry (usually an inactive template)
  eng::Ref<eng::GameObject> _coinsParent;  // where the entries go
  eng::Event<> _onCoinsGranted;            // the free offer's coins were paid
  eng::Event<> _onStoreOffer;              // a paid offer was pressed

  void Start() override;

  // Builds the list again (the entries of an earlier build are removed).
  void BuildList();
  int shownOffers = 0;  // entries made by the last build
};

}  // namespace golf
