#pragma once
// The store's coin tab: one card per coin offer of the catalogue, built once. The
// free offer (index 0) pays its coins for a rewarded advert, bursting them from the
// pressed button; the others are sold in a later version and say so.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class CoinOffer;
class MenuAudio;
class UIHandler;

class CoinsOffers : public eng::Component {
 public:
  std::vector<std::shared_ptr<CoinOffer>> coinOffers;
  eng::Ref<MenuAudio> menuAudio;
  // Card template: first text the name, second child's image the picture, third
  // child's text the amount, first button the offer's button; the button's second
  // child and the card's fourth and fifth children are the free offer's markers
  // (hidden on the others).
  eng::Ref<eng::GameObject> coinsParent, offerPrefab;
  eng::Ref<UIHandler> uiHandler;

  void Start() override;
};

}  // namespace golf
