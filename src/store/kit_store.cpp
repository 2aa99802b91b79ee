/*
 * Builds the kit cards and runs the detail panel where a locked kit is paid for. A locked card's
 * click raises BuyButtonClick and fills the panel through BuyButton, which leaves the kit's code
 * in dKitCode; the coin and advert buttons then work from that code. Coins go through
 * CoinsController and adverts through AdWatched, and both end in KitsAvailability::PurchaseKit and
 * the PurchaseSuccessful event. Neither path rebuilds the cards itself: that happens in
 * RefreshKits or when the tab is next enabled.
 */
#include "store/kit_store.h"

#include <algorithm>

#include "audio/menu_audio.h"
#include "menus/kit_selection.h"
#include "menus/menu_manager.h"
#include "persistence/kits_availability.h"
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
#include "store/kit.h"
#include "store/so_reference.h"
#include "store/store_cards.h"

namespace golf {

namespace {
eng::TypeRegistration<KitCodeHolder> holderReg("KitCodeHolder", [](auto& t) {
  t.Field("kitCode", &KitCodeHolder::kitCode);
});
eng::ResetHook resetStore{"KitStore", [] { KitStore::ResetListener(); }};
eng::TypeRegistration<KitStore> reg("KitStore", [](auto& t) {
  t.Method("BuyButton", &KitStore::BuyButton);
  t.Method("DBuyButton", &KitStore::DBuyButton);
  t.Method("D_AD_Button", &KitStore::D_AD_Button);
  t.Method("RefreshKits", &KitStore::RefreshKits);
});

void Log(const std::string& event) { RemoteConfigManager::Ensure().LogEvent(event); }

// The colour goes by the share of bars lit, so the lit bars all match. With 10 bars, 5 lit gives
// 500 >= 500 and five green bars; 4 lit gives 400 and four yellow ones.
void ShowBars(std::vector<eng::Ref<eng::Image>>& images, float value, float full,
              const KitStore& k) {
  const int n = static_cast<int>(images.size());
  const int lit = LitBars(value, full, n);
  // Whole-number test for at least half lit; without n > 0 an empty list would pass it as 0 >= 0.
  const bool strong = n > 0 && lit * 100 >= 50 * n;
  for (int i = 0; i < n; ++i) {
    eng::Image* img = images[i].get();
    if (!img) continue;
    const bool on = i < lit;
    img->SetSprite(eng::UiSprites::Get(on ? (strong ? k.greenBox : k.yellowBox) : k.whiteBox));
    img->color =
        on ? (strong ? store_cards::kGreenBar : store_cards::kYellowBar) : store_cards::kWhiteBar;
  }
}
}  // namespace

// Null entries are skipped, and if two kits shared a code the first in the list would be found.
std::shared_ptr<Kit> KitStore::FindKit(const std::string& kitCode) const {
  for (const auto& kit : kits)
    if (kit && kit->kitCode == kitCode) return kit;
  return nullptr;
}

// The store that woke last hears of unlocks.
void KitStore::Awake() { listening_ = this; }

void KitStore::OnDestroy() {
  // Another store may have registered since, so this one withdraws only its own entry.
  if (listening_.get() == this) listening_.reset();
}

void KitStore::Start() {
  if (!menuAudio)
    if (eng::GameObject* mm = eng::GameObject::Find("Menu Manager"))
      menuAudio = mm->GetComponent<MenuAudio>();
  if (kits.empty() && SO_Reference::instance) kits = SO_Reference::instance->kits;
  // OnEnable can run before Start, when the kit list may still be empty; this flag holds back its
  // build until the list is filled.
  ready_ = true;
  BuildCards();
}

void KitStore::OnEnable() {
  if (ready_) BuildCards();
}

void KitStore::OnDisable() { ClearCards(); }

void KitStore::RefreshKits() {
  ClearCards();
  BuildCards();
}

void KitStore::ClearCards() {
  for (auto& card : kitSet)
    if (card) {
      // Hidden at once so the list lays out without it; gone at the frame's end.
      card->SetActive(false);
      eng::Destroy(card.get());
    }
  kitSet.clear();
}

void KitStore::BuildCards() {
  // Clearing first means a repeated build replaces the cards instead of adding a second set.
  ClearCards();
  if (!kitPrefab || !kitParent) return;
  const int equipped = SaveKeys::SelectedKit.Get();
  for (size_t p = 0; p < kits.size(); ++p) {
    const Kit* kit = kits[p].get();
    if (!kit) continue;
    eng::GameObject* card = eng::Instantiate(*kitPrefab, &kitParent->transform());
    card->name = "Kit " + kit->kitCode;
    card->SetActive(true);
    kitSet.push_back(card);
    store_cards::Parts parts = store_cards::Find(*card, 1);
    const bool available = KitsAvailability::CheckAvailableKit(kit->kitCode);
    if (parts.name) parts.name->text = store_cards::Upper(kit->name);
    // The store shows what the kit looks like; the button says whether it is owned.
    if (parts.image) parts.image->SetSprite(eng::UiSprites::Get(kit->unlockedImage));
    if (!parts.button) continue;
    const int index = kit->index;
    // The equipped card is found by its position p, while Equip saves kit->index, so the list has
    // to stand in index order without gaps. Equipping the kit with index 2 saves 2, and the third
    // card then reads as equipped.
    store_cards::ShowState(parts, available ? (int(p) == equipped ? store_cards::State::Equipped
                                                                  : store_cards::State::Equip)
                                            : store_cards::State::GetNow);
    if (available) {
      // The listener holds a handle, not a bare this, so a click that outlives the store does
      // nothing.
      parts.button->onClick.AddListener([self = eng::Ref<KitStore>(this), index] {
        if (self) self->Equip(index);
      });
    } else {
      // The button carries its own kit: no guessing from what is selected.
      parts.button->onClick.AddListener([self = eng::Ref<KitStore>(this), code = kit->kitCode] {
        if (!self) return;
        // The event goes first, so the scene is told to open the panel before BuyButton fills it.
        self->BuyButtonClick.Invoke();
        self->BuyButton(code);
      });
    }
    // Cards without a button were skipped above and carry no code.
    card->AddComponent<KitCodeHolder>()->kitCode = kit->kitCode;
  }
}

void KitStore::Equip(int index) {
  SaveKeys::SelectedKit.Set(index);
  MenuManager::Ensure().selectedKit = SaveKeys::SelectedKit.Get();
  if (menuAudio) menuAudio->PlayBigClickSound();
  // This removes the very card whose button is being clicked; because destruction waits for the
  // frame's end, the button outlives its own click.
  RefreshKits();
}

void KitStore::ShowAds(const Kit& kit) {
  if (dKitAds) dKitAds->text = std::to_string(kit.AdsWatched()) + " / " + std::to_string(kit.Ads());
}

void KitStore::BuyButton(const std::string& kitCode) {
  const std::shared_ptr<Kit> kit = FindKit(kitCode);
  if (!kit) {
    eng::Log::Warning("store", "no kit with the code \"", kitCode, "\"");
    return;
  }
  if (dKitName) dKitName->text = store_cards::Upper(kit->name);
  if (dKitImage) dKitImage->SetSprite(eng::UiSprites::Get(kit->unlockedImage));
  if (dKitPrice) dKitPrice->text = std::to_string(kit->price);
  // Both panel buttons read the kit back from this holder, and without it both return at once.
  if (dKitCode) dKitCode->kitCode = kit->kitCode;
  ShowAds(*kit);
  Log("store_" + kit->name + "_clicked");
  ShowBars(dSpeedImages, kit->force, Kit::MAX_FORCE, *this);
  ShowBars(dAccuracyImages, kit->guideline, Kit::MAX_TRAJECTORY, *this);
}

void KitStore::DBuyButton() {
  const std::shared_ptr<Kit> kit = dKitCode ? FindKit(dKitCode->kitCode) : nullptr;
  if (!kit) return;
  // Unlocked by adverts while the panel was open: nothing more to pay.
  if (KitsAvailability::CheckAvailableKit(kit->kitCode)) {
    PurchaseSuccessful.Invoke();
    return;
  }
  CoinsController* wallet = CoinsController::instance.get();
  bool paid = false;
  if (wallet) {
    // The batch joins the new balance and the unlock in one write, and its scope closes before the
    // events below are raised.
    SaveBatch batch;
    paid = wallet->MakePurchase(kit->price);
    if (paid) KitsAvailability::PurchaseKit(kit->kitCode);
  } else {
    eng::Log::Warning("store", "no coin balance in this scene; the kit cannot be bought");
  }
  // A scene without a wallet ends here too, with the same event as a balance that is too low.
  if (!paid) {
    NotEnoughCoins.Invoke();
    return;
  }
  PurchaseSuccessful.Invoke();
  Log("store_kit_purchased");
  Log("store_" + kit->name + "_purchased");
}

void KitStore::D_AD_Button() {
  if (!dKitCode) return;
  // The advert pays towards the kit shown when it was asked for.
  RequestRewarded([self = eng::Ref<KitStore>(this), code = dKitCode->kitCode] {
    if (self) self->AdWatched(code);
  });
}

void KitStore::AdWatched(const std::string& kitCode) {
  const std::shared_ptr<Kit> kit = FindKit(kitCode);
  if (!kit) return;
  {
    // The batch spans the new count and a possible unlock, so the last advert is not saved apart
    // from the kit it earns.
    SaveBatch batch;
    const int watched = kit->AdsWatched() + 1;
    kit->SetAdsWatched(watched);
    // SetAdsWatched does not flush, so the flush is requested here even when no unlock follows.
    SaveBatch::Flush();
    // With 3 adverts needed and 2 saved, this one makes 3 and unlocks the kit. Using >= also
    // covers a count already past the target, as after the catalogue lowers it.
    if (watched >= kit->Ads()) Unlock(kit->kitCode);
  }
  // The panel may have moved to another kit while the advert ran; its text is then left alone.
  if (dKitCode && dKitCode->kitCode == kitCode) ShowAds(*kit);
}

// Static, so a kit can be unlocked with no store present: the unlock is saved either way, and the
// event is raised if a store is listening.
void KitStore::Unlock(const std::string& kitCode) {
  KitsAvailability::PurchaseKit(kitCode);
  SaveBatch::Flush();
  if (KitStore* store = listening_.get()) store->PurchaseSuccessful.Invoke();
}

}  // namespace golf
