/*
 * Builds a card for each coin offer once, at start, and wires its button. Audio and UI handler
 * left unset are taken from the "Menu Manager" object, and an empty offer list is filled from
 * SO_Reference. The free flag decides how a card looks, while index 0 decides which click it gets,
 * so the free record has to carry index 0.
 */
#include "store/coins_offers.h"

#include "audio/menu_audio.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "store/coin_offer.h"
#include "store/so_reference.h"
#include "store/store_cards.h"
#include "store/ui_handler.h"

namespace golf {

namespace {
eng::TypeRegistration<CoinsOffers> reg("CoinsOffers", [](auto&) {});

void ShowChild(eng::Transform& t, int index, bool on) {
  // An index past the last child does nothing, so a template may leave out the optional markers.
  if (index < t.childCount()) t.GetChild(index)->gameObject().SetActive(on);
}
}  // namespace

void CoinsOffers::Start() {
  if (eng::GameObject* mm = eng::GameObject::Find("Menu Manager")) {
    if (!menuAudio) menuAudio = mm->GetComponent<MenuAudio>();
    if (!uiHandler) uiHandler = mm->GetComponent<UIHandler>();
  }
  if (coinOffers.empty() && SO_Reference::instance) coinOffers = SO_Reference::instance->coinOffers;
  if (!offerPrefab || !coinsParent) return;
  for (const auto& offer : coinOffers) {
    if (!offer) continue;
    eng::GameObject* card = eng::Instantiate(*offerPrefab, &coinsParent->transform());
    card->name = "Offer " + std::to_string(offer->index);
    card->SetActive(true);
    store_cards::Parts parts = store_cards::Find(*card, 1);
    if (parts.name) parts.name->text = store_cards::Upper(offer->name);
    if (parts.image) parts.image->SetSprite(eng::UiSprites::Get(offer->image));
    // For an amount of 100 this text reads "100 COINS", while a free offer's button reads "+100".
    if (card->transform().childCount() > 2)
      if (auto* amount = card->transform().GetChild(2)->gameObject().GetComponent<eng::Text>())
        amount->text = std::to_string(offer->amount) + " COINS";
    ShowChild(card->transform(), 3, offer->free);
    ShowChild(card->transform(), 4, offer->free);
    if (!parts.button) continue;
    ShowChild(parts.button->transform(), 1, offer->free);
    // Only the free offer can be taken in this version; the others say so.
    if (parts.label) parts.label->text = offer->free ? "+" + std::to_string(offer->amount) : "SOON";
    if (!offer->free)
      if (auto* face = parts.button->gameObject().GetComponent<eng::Image>())
        face->color = eng::Color::Bytes(150, 158, 176);
    if (offer->index == 0) {
      // The handles are captured by value because the click, and the reward after it, come long
      // after this loop; each is tested again before use.
      parts.button->onClick.AddListener([handler = uiHandler, audio = menuAudio] {
        // Called at the press, not in the reward callback, so the coins can burst from the button
        // rather than from a later touch.
        if (handler) handler->LastTouchPos();
        RequestRewarded([handler] {
          if (handler) handler->FreeCoinsOffer();
        });
        if (audio) audio->PlayBigClickSound();
      });
    } else {
      parts.button->onClick.AddListener([handler = uiHandler, audio = menuAudio] {
        if (audio) audio->PlaySmallClickSound();
        if (handler) handler->DisplayComingSoon();
      });
    }
  }
}

}  // namespace golf
