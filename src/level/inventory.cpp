#include "level/inventory.h"

#include <functional>
#include <string>
#include <utility>

#include "audio/audio_manager.h"
#include "ball/player_controller.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "services/ads/ads_manager.h"
#include "ui/rewarded_offer.h"

namespace golf {

namespace {

constexpr const char* kLog = "power-ups";

// The analytics names of one power-up's rewarded offer.
struct OfferEvents {
  const char* click;  // + "online" / "offline"
  const char* rvdClick;
  const char* showed;
  const char* failed;
  const char* received;
};

constexpr OfferEvents kFreeHandEvents{
    "gp_powerup_balinhand_click_", "gp_powerup_balinhand_rvd_click",
    "gp_powerup_balinhand_rvd_showed", "gp_powerup_balinhand_rvd_failed",
    "gp_powerup_balinhand_rvd_received"};
// The failure event's double "g" is the name the analytics reports already count.
constexpr OfferEvents kRewindEvents{
    "gp_powerup_reverseball_click_", "gp_powerup_reverseball_rvd_click",
    "gp_powerup_reverseball_rvd_showed", "ggp_powerup_reverseball_rvd_failed",
    "gp_powerup_reverseball_rvd_received"};

// The power-up's rewarded offer: its own events beside the shared ones.
void RequestPowerUpAd(const OfferEvents& e, std::function<void()> grant) {
  AdsManager& ads = AdsManager::Ensure();
  RequestRewardedOffer(
      &ads,
      {{std::string(e.click) + OnlineOrOffline(&ads), e.rvdClick}, e.showed, e.failed, e.received},
      std::move(grant));
}

}  // namespace

// ---- stored counts ---------------------------------------------------------------

int Inventory::FreeHands() { return SaveKeys::FreeHands.Get(); }
int Inventory::Rewinds() { return SaveKeys::Rewinds.Get(); }

void Inventory::RewardFreeHand(int amount) {
  SaveKeys::FreeHands.Set(eng::SaturatingAdd(FreeHands(), amount));
}
void Inventory::RewardRewind(int amount) {
  SaveKeys::Rewinds.Set(eng::SaturatingAdd(Rewinds(), amount));
}

bool Inventory::PopUpDisplayed() { return SaveKeys::InventoryPopUp.Get() == 1; }
void Inventory::SetPopUpDisplayed(bool shown) { SaveKeys::InventoryPopUp.Set(shown ? 1 : 0); }

bool Inventory::OfferedInThisLevel() {
  using Type = LevelType::Type;
  const Type t = LevelType::type;
  return !Tutorial::IsTutorial && t != Type::LUCKY_SHOT && t != Type::MINI_GAME && t != Type::PVP;
}

// ---- the panel -------------------------------------------------------------------

void Inventory::OnEnable() { Refresh(); }
// The scene's references are set after the panel is made: the first frame refreshes too.
void Inventory::Start() { Refresh(); }

void Inventory::Refresh() {
  const bool offered = OfferedInThisLevel();
  if (_buttons) _buttons->SetActive(offered);
  // The note comes up once in the game's life: the first level that offers power-ups
  // stores it as shown at once, so leaving that level without a tap does not bring it
  // back on the next one.
  if (offered && !_popUpShowing && !PopUpDisplayed()) {
    _popUpShowing = true;
    SetPopUpDisplayed(true);
  }
  if (_popUp) _popUp->SetActive(offered && _popUpShowing);
  UpdateDisplay();
}

void Inventory::Update() {
  // The buttons look pressable only when a press would do something.
  const bool usable = CanUse();
  if (_freeHandButton) _freeHandButton->SetInteractable(usable);
  if (_rewindButton) _rewindButton->SetInteractable(usable && CanRewind());
}

void Inventory::Show(eng::Image* badge, eng::Text* count, int stored) {
  const bool buy = stored <= 0;
  if (badge) badge->SetSpriteName(buy ? _adIcon : _countIcon);
  if (count) {
    count->gameObject().SetActive(!buy);
    count->text = std::to_string(stored);
  }
}

void Inventory::UpdateDisplay() {
  Show(_freeHandsIconImage.get(), _freeHandsCountText.get(), FreeHands());
  Show(_rewindsIconImage.get(), _rewindsCountText.get(), Rewinds());
}

void Inventory::ClosePopUp() {
  _popUpShowing = false;
  if (_popUp) _popUp->SetActive(false);
  if (!PopUpDisplayed()) SetPopUpDisplayed(true);
}

bool Inventory::CanUse() const {
  const PlayerController* pc = _playerController.get();
  return pc && pc->shotReady && !pc->shotStarted && !_inProcess;
}

bool Inventory::CanRewind() const {
  const PlayerController* pc = _playerController.get();
  return pc && pc->HasRewindTarget();
}

// ---- the two power-ups -------------------------------------------------------------

void Inventory::Click() const {
  if (_playerController && _playerController->audioManager)
    _playerController->audioManager->PlayClickSound();
}

void Inventory::FreeHand() {
  if (!CanUse()) return;
  Click();
  ClosePopUp();
  if (FreeHands() > 0) {
    _freeHand.Invoke();
    _inProcess = true;
    SaveKeys::FreeHands.Set(FreeHands() - 1);
    UpdateDisplay();
    return;
  }
  RequestPowerUpAd(kFreeHandEvents, [self = eng::Ref<Inventory>(this)] {
    if (self)
      self->GrantFreeHand();
    else
      RewardFreeHand(1);  // the level is gone: the use waits for the next one
  });
}

void Inventory::Rewind() {
  if (!CanUse()) return;
  // Before the first shot (or straight after a rewind to the tee) there is nowhere to
  // go back to: the press costs nothing.
  if (!CanRewind()) {
    eng::Log::Info(kLog, "nothing to rewind to yet");
    return;
  }
  Click();
  ClosePopUp();
  if (Rewinds() > 0) {
    _rewind.Invoke();
    _inProcess = true;
    SaveKeys::Rewinds.Set(Rewinds() - 1);
    UpdateDisplay();
    return;
  }
  RequestPowerUpAd(kRewindEvents, [self = eng::Ref<Inventory>(this)] {
    if (self)
      self->GrantRewind();
    else
      RewardRewind(1);
  });
}

void Inventory::GrantFreeHand() {
  if (CanUse()) {
    _freeHand.Invoke();
    _inProcess = true;
    return;
  }
  eng::Log::Info(kLog, "the ball cannot be picked up now; the ball in hand is kept for later");
  RewardFreeHand(1);
  UpdateDisplay();
}

void Inventory::GrantRewind() {
  if (CanUse() && CanRewind()) {
    _rewind.Invoke();
    _inProcess = true;
    return;
  }
  eng::Log::Info(kLog, "the ball cannot rewind now; the rewind is kept for later");
  RewardRewind(1);
  UpdateDisplay();
}

void Inventory::End() { _inProcess = false; }

namespace {
eng::TypeRegistration<Inventory> g_reg("Inventory", [](auto& t) {
  t.Field("_popUp", &Inventory::_popUp);
  t.Field("_buttons", &Inventory::_buttons);
  t.Field("_playerController", &Inventory::_playerController);
  t.Field("_adIcon", &Inventory::_adIcon);
  t.Field("_countIcon", &Inventory::_countIcon);
  t.Field("_freeHandsIconImage", &Inventory::_freeHandsIconImage);
  t.Field("_rewindsIconImage", &Inventory::_rewindsIconImage);
  t.Field("_freeHandsCountText", &Inventory::_freeHandsCountText);
  t.Field("_rewindsCountText", &Inventory::_rewindsCountText);
  t.Field("_freeHandButton", &Inventory::_freeHandButton);
  t.Field("_rewindButton", &Inventory::_rewindButton);
  // Run-time state, for probes.
  t.Field("_inProcess", &Inventory::_inProcess);
  t.Method("FreeHand", &Inventory::FreeHand);
  t.Method("Rewind", &Inventory::Rewind);
  t.Method("End", &Inventory::End);
  t.Method("ClosePopUp", &Inventory::ClosePopUp);
  t.Method("UpdateDisplay", &Inventory::UpdateDisplay);
});
}  // namespace

}  // namespace golf
