/*
 * Builds the trail cards from the catalogue and carries out what their buttons and the detail
 * panel ask for. A locked card's click goes to Open, which sets `_currentTrail`; BuyCoins and
 * WatchAd act on that trail and do nothing before one is opened. Both ways of paying end in
 * `_onPurchaseSuccess`, though adverts reach it through the static Unlock and `listening_`. Cards
 * are never updated in place: a change of state shows once they are built again.
 */
#include "store/trail_shop.h"

#include "audio/menu_audio.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"
#include "store/coins_controller.h"
#include "store/so_reference.h"
#include "store/store_cards.h"
#include "store/trail.h"

namespace golf {

namespace {
eng::TypeRegistration<TrailShop> reg("TrailShop", [](auto& t) {
  t.Method("BuyCoins", &TrailShop::BuyCoins);
  t.Method("WatchAd", &TrailShop::WatchAd);
  t.Method("Refresh", &TrailShop::Refresh);
});
eng::ResetHook resetShop{"TrailShop", [] { TrailShop::ResetListener(); }};
eng::TypeRegistration<TrailPopUp> popReg("TrailPopUp",
                                         [](auto& t) { t.Method("Show", &TrailPopUp::Show); });

void Log(const std::string& event) { RemoteConfigManager::Ensure().LogEvent(event); }

const std::vector<std::shared_ptr<Trail>>& Trails() {
  // An empty list that lives as long as the program, so the returned reference stays valid when
  // there is no holder.
  static const std::vector<std::shared_ptr<Trail>> none;
  return SO_Reference::instance ? SO_Reference::instance->trails : none;
}
}  // namespace

int TrailShop::SelectedTrail() { return SaveKeys::SelectedTrail.Get(); }
void TrailShop::SetSelectedTrail(int position) { SaveKeys::SelectedTrail.Set(position); }

void TrailShop::Awake() { listening_ = this; }

void TrailShop::OnDestroy() {
  // Another shop may have woken and taken the handle before this one is destroyed; its
  // registration must stay.
  if (listening_.get() == this) listening_.reset();
}

void TrailShop::Start() {
  if (!menuAudio)
    if (eng::GameObject* mm = eng::GameObject::Find("Menu Manager"))
      menuAudio = mm->GetComponent<MenuAudio>();
  // Until this is set, OnEnable builds nothing, so the first cards come from here and later
  // showings build theirs in OnEnable.
  ready_ = true;
  BuildCards();
}

void TrailShop::OnEnable() {
  if (ready_) BuildCards();
}

void TrailShop::OnDisable() { ClearCards(); }

void TrailShop::Refresh() {
  ClearCards();
  BuildCards();
}

void TrailShop::ClearCards() {
  for (auto& card : _trails)
    if (card) {
      // Hidden first, so an old card can't show beside its replacement, whenever Destroy takes
      // effect.
      card->SetActive(false);
      eng::Destroy(card.get());
    }
  _trails.clear();
}

void TrailShop::BuildCards() {
  ClearCards();
  if (!_trailPrefab || !_trailParent) return;
  const auto& trails = Trails();
  const int equipped = SelectedTrail();
  for (size_t p = 0; p < trails.size(); ++p) {
    const std::shared_ptr<Trail>& trail = trails[p];
    // A missing trail is skipped but keeps its place: with entries A, null, B, the card for B
    // still gets position 2, the number SelectedTrail stores.
    if (!trail) continue;
    eng::GameObject* card = eng::Instantiate(*_trailPrefab, &_trailParent->transform());
    card->name = "Trail " + trail->Key();
    card->SetActive(true);
    _trails.push_back(card);
    store_cards::Parts parts = store_cards::Find(*card, 0);
    if (parts.name) parts.name->text = store_cards::Upper(trail->Name());
    if (parts.image) parts.image->SetSprite(eng::UiSprites::Get(trail->Render()));
    if (!parts.button) continue;
    const int position = static_cast<int>(p);
    if (trail->Owned()) {
      store_cards::ShowState(
          parts, position == equipped ? store_cards::State::Equipped : store_cards::State::Equip);
      // The handle lets a late click find the shop gone. Refresh comes last because it destroys
      // the card that was clicked; it is needed so that the trail equipped before goes back to
      // "EQUIP".
      parts.button->onClick.AddListener([self = eng::Ref<TrailShop>(this), position] {
        if (!self) return;
        SetSelectedTrail(position);
        if (self->menuAudio) self->menuAudio->PlayBigClickSound();
        self->Refresh();
      });
    } else {
      store_cards::ShowState(parts, store_cards::State::GetNow);
      // The listener shares ownership of the trail, so it can still be opened if the catalogue
      // lets go of it.
      parts.button->onClick.AddListener([self = eng::Ref<TrailShop>(this), trail] {
        if (self) self->Open(trail);
      });
    }
  }
}

void TrailShop::ShowAds(const Trail& trail) {
  if (_adsText)
    _adsText->text = std::to_string(trail.AdsWatched()) + " / " + std::to_string(trail.Ads());
}

void TrailShop::Open(std::shared_ptr<Trail> trail) {
  // Set before the event, so listeners that open the panel already see the new trail.
  _currentTrail = std::move(trail);
  _buyButtonClick.Invoke();
  if (_trailNameText) _trailNameText->text = store_cards::Upper(_currentTrail->Name());
  if (_trailImage) _trailImage->SetSprite(eng::UiSprites::Get(_currentTrail->Render()));
  if (_trailPriceText) _trailPriceText->text = std::to_string(_currentTrail->Price());
  ShowAds(*_currentTrail);
}

void TrailShop::BuyCoins() {
  if (!_currentTrail) return;
  // Unlocked by adverts while the panel was open: nothing more to pay.
  if (_currentTrail->Owned()) {
    _onPurchaseSuccess.Invoke();
    return;
  }
  CoinsController* wallet = CoinsController::instance.get();
  bool paid = false;
  if (wallet) {
    // The payment and the ownership go in the same batch, so the coins aren't stored as spent
    // without the trail.
    SaveBatch batch;
    paid = wallet->MakePurchase(_currentTrail->Price());
    if (paid) {
      _currentTrail->SetOwned(true);
      SaveBatch::Flush();
    }
  } else {
    eng::Log::Warning("store", "no coin balance in this scene; the trail cannot be bought");
  }
  if (!paid) {
    _onPurchaseFail.Invoke();
    return;
  }
  Log("store_trail_purchased");
  // The event uses the name as authored, not the key: a trail named "Fire" logs
  // "store_Fire_purchased".
  Log("store_" + _currentTrail->Name() + "_purchased");
  _onPurchaseSuccess.Invoke();
}

void TrailShop::WatchAd() {
  if (!_currentTrail) return;
  // The advert pays towards the trail shown when it was asked for.
  RequestRewarded([self = eng::Ref<TrailShop>(this), trail = _currentTrail] {
    if (self) self->AdWatched(trail);
  });
}

void TrailShop::AdWatched(std::shared_ptr<Trail> trail) {
  {
    SaveBatch batch;
    const int watched = trail->AdsWatched() + 1;
    trail->SetAdsWatched(watched);
    SaveBatch::Flush();
    // With 3 adverts needed and 2 stored, this one makes 3 and unlocks the trail. Using >= also
    // covers a stored count already past the requirement.
    if (watched >= trail->Ads()) Unlock(trail->Key());
  }
  // The panel may have moved on to another trail while the advert ran; its count must not be
  // overwritten with this one's.
  if (_currentTrail == trail) ShowAds(*trail);
}

// Being static, it grants the trail even when no shop is alive; only the event needs one.
void TrailShop::Unlock(const std::string& trailKey) {
  for (const auto& trail : Trails())
    if (trail && trail->Key() == trailKey) {
      trail->SetOwned(true);
      SaveBatch::Flush();
    }
  if (TrailShop* shop = listening_.get()) shop->_onPurchaseSuccess.Invoke();
}

void TrailPopUp::Show() {
  if (SaveKeys::TrailPopUpped.Get() == 1) {
    eng::Destroy(&gameObject());
    return;
  }
  gameObject().SetActive(true);
  // Stored on showing, not on closing, so an invitation the player ignores still doesn't come
  // back.
  SaveKeys::TrailPopUpped.Set(1);
}

}  // namespace golf
