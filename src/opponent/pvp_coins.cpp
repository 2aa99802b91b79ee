/*
 * Fills a panel with one entry per coin offer of the catalogue, copied from a template whose parts
 * are found by child name. BuildList clears the old entries, makes the new ones and wires their
 * buttons: offer 0 asks for a rewarded advert and then credits the wallet, while the others only
 * raise an event. Button callbacks hold a checked reference to the panel, because they can run
 * after it is gone.
 */
#include "opponent/pvp_coins.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "store/coin_offer.h"
#include "store/coins_controller.h"
#include "store/so_reference.h"

namespace golf {

namespace {

constexpr const char* kLog = "match";

eng::TypeRegistration<PvP_Coins> reg("PvP_Coins", [](auto& t) {
  t.Field("_offerPrefab", &PvP_Coins::_offerPrefab)
      .Field("_coinsParent", &PvP_Coins::_coinsParent)
      .Field("shownOffers", &PvP_Coins::shownOffers);
  t.Method("BuildList", &PvP_Coins::BuildList);
});

template <class T>
T* Child(eng::GameObject& entry, const char* name) {
  eng::Transform* t = entry.transform().Find(name);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// The first object of that name below the entry, at any depth.
eng::Transform* FindBelow(eng::Transform& t, const std::string& name) {
  for (eng::Transform* child : t.children()) {
    if (child->gameObject().name == name) return child;
    if (eng::Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// Inserts from the right so that earlier positions stay valid: 1234567 becomes 1234,567 and then
// 1,234,567. The caller passes amounts above zero; a minus sign would be counted as a digit.
std::string Thousands(int n) {
  std::string digits = std::to_string(n);
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
  return digits;
}

}  // namespace

void PvP_Coins::Start() { BuildList(); }

void PvP_Coins::BuildList() {
  eng::GameObject* parent = _coinsParent.get();
  eng::GameObject* prefab = _offerPrefab.get();
  if (!parent || !prefab) {
    eng::Log::Warning(kLog, "the coin offers have no entry template or no place to go");
    return;
  }
  // The template may sit under the same parent as its copies, so it is spared; the next build
  // needs it too.
  for (eng::Transform* child : parent->transform().children())
    if (&child->gameObject() != prefab) eng::Destroy(&child->gameObject());
  shownOffers = 0;
  SO_Reference* catalogue = SO_Reference::instance.get();
  if (!catalogue || catalogue->coinOffers.empty()) {
    eng::Log::Warning(kLog, "the catalogue has no coin offers to show");
    return;
  }
  // The free offer pays what the catalogue's first offer holds.
  const int freeAmount = catalogue->coinOffers.front() ? catalogue->coinOffers.front()->amount : 0;
  eng::Ref<PvP_Coins> self(this);
  for (const auto& offer : catalogue->coinOffers) {
    if (!offer) continue;
    eng::GameObject* entry = eng::Instantiate(*prefab, &parent->transform());
    entry->name = "Offer " + offer->name;
    // The copy of an inactive template starts inactive.
    entry->SetActive(true);
    ++shownOffers;
    if (auto* name = Child<eng::Text>(*entry, "Name")) name->text = offer->name;
    if (auto* amount = Child<eng::Text>(*entry, "Amount"))
      amount->text = (offer->index == 0 ? freeAmount : offer->amount) > 0
                         ? "+" + Thousands(offer->index == 0 ? freeAmount : offer->amount)
                         : "";
    if (auto* picture = Child<eng::Image>(*entry, "Picture"))
      if (auto sprite = eng::UiSprites::Get(offer->image)) picture->SetSprite(sprite);
    if (eng::Transform* mark = FindBelow(entry->transform(), "Free Mark"))
      mark->gameObject().SetActive(offer->free);
    auto* button = Child<eng::Button>(*entry, "Button");
    // An entry without a button is still shown and counted; it just cannot be pressed.
    if (!button) continue;
    if (offer->index != 0) {
      // Paid offers are sold in the store.
      button->onClick.AddListener([self] {
        if (self) self->_onStoreOffer.Invoke();
      });
      continue;
    }
    button->onClick.AddListener([self, freeAmount] {
      RequestRewarded([self, freeAmount] {
        // The coins are paid even if the panel was closed during the advert; only the event needs
        // the panel.
        if (CoinsController* wallet = CoinsController::instance.get()) {
          wallet->RewardCoins(freeAmount);
          wallet->SetCoinValues();
        }
        if (self) self->_onCoinsGranted.Invoke();
      });
    });
  }
}

}  // namespace golf
