/*
 * Runs the in-level offers of a trial kit, a trial trail, a level skip and extra shots. Start
 * launches LevelOffers, which lowers the shot allowance, starts the routine that reveals the
 * buttons, and then cycles through the catalogue, swapping the pictures while they are turned
 * away. Each button goes through Request, and its effect lives in the grant callback, so nothing
 * is given when the button is merely pressed. The taken and fired flags, set by those grants, keep
 * a used offer from being shown again, and OffersLevel keeps the offers out of tutorials and
 * special levels.
 */
#include "menus/new_rewarded.h"

#include <algorithm>
#include <utility>

// The display's inline accessor needs the complete ball controller first.
#include "ball/heads_up_display.h"
#include "ball/kit_set_up.h"
#include "ball/player_controller.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "menus/menu_controller.h"
#include "menus/menu_manager.h"
#include "menus/panel_widgets.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/render/material.h"
#include "platform/storage/stored_settings.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "store/kit.h"
#include "store/so_reference.h"
#include "store/trail.h"
#include "ui/rewarded_offer.h"

namespace golf {

namespace {

constexpr const char* kLog = "offers";
constexpr float kTrailFlipShift = 200.f;  // how far the trail picture slides out

eng::TypeRegistration<NewRewarded> reg("NewRewarded", [](auto& t) {
  t.Field("_skipButton", &NewRewarded::_skipButton);
  t.Field("_kitSetUp", &NewRewarded::_kitSetUp);
  t.Field("_kitButton", &NewRewarded::_kitButton);
  t.Field("_kitImage", &NewRewarded::_kitImage);
  t.Field("_kitLabel", &NewRewarded::_kitLabel);
  t.Field("_kitTween", &NewRewarded::_kitTween);
  t.Field("_displayDuration", &NewRewarded::_displayDuration);
  t.Field("_transitionDuration", &NewRewarded::_transitionDuration);
  t.Field("_trailButton", &NewRewarded::_trailButton);
  t.Field("_trailImage", &NewRewarded::_trailImage);
  t.Field("_trailLabel", &NewRewarded::_trailLabel);
  t.Field("_trailTween", &NewRewarded::_trailTween);
  t.Field("_shotsButton", &NewRewarded::_shotsButton);
  t.Field("_shotsTween", &NewRewarded::_shotsTween);
  t.Field("_extraShots", &NewRewarded::_extraShots);
  t.Field("_shotsDecrement", &NewRewarded::_shotsDecrement);
  t.Field("_currentKit", &NewRewarded::_currentKit);
  t.Field("_currentTrail", &NewRewarded::_currentTrail);
  t.Field("_kitTaken", &NewRewarded::_kitTaken);
  t.Field("_trailTaken", &NewRewarded::_trailTaken);
  t.Field("_shotsFired", &NewRewarded::_shotsFired);
  t.Field("_shotsButtonActivated", &NewRewarded::_shotsButtonActivated);
  t.Method("TryKit", &NewRewarded::TryKit);
  t.Method("TryTrail", &NewRewarded::TryTrail);
  t.Method("SkipLevel", &NewRewarded::SkipLevel);
  t.Method("ExtraShots", &NewRewarded::ExtraShots);
  t.Method("ActivateSkipButton", &NewRewarded::ActivateSkipButton);
  t.Method("ActivateKitButton", &NewRewarded::ActivateKitButton);
  t.Method("ActivateTrailButton", &NewRewarded::ActivateTrailButton);
  t.Method("Activation", &NewRewarded::Activation);
});

int KitCount() {
  return SO_Reference::instance ? static_cast<int>(SO_Reference::instance->kits.size()) : 0;
}
int TrailCount() {
  return SO_Reference::instance ? static_cast<int>(SO_Reference::instance->trails.size()) : 0;
}

// Looked up afresh on each use, and null when there is no game manager.
HeadsUpDisplay* Hud() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->headsUpDisplay.get() : nullptr;
}

// The picture of a kit or trail when the catalogue has one, else the shape given,
// tinted.
void ShowPicture(eng::GameObject* object, const std::string& picture, const char* fallback,
                 eng::Color tint) {
  auto* image = object ? object->GetComponent<eng::Image>() : nullptr;
  if (!image) return;
  // An empty name skips the lookup; a name that yields no sprite ends in the fallback as well.
  if (auto sprite = picture.empty() ? nullptr : eng::UiSprites::Get(picture)) {
    image->SetSprite(sprite);
    // The same image is reused for each offer, so white removes a tint left by an earlier fallback
    // shape.
    image->color = eng::Color::White();
  } else {
    image->SetSprite(eng::UiSprites::Get(fallback));
    image->color = tint;
  }
  image->preserveAspect = true;
}

eng::Color BallColour(const Kit& kit) {
  if (kit.ballMaterial && kit.ballMaterial->HasProperty("_BaseColor"))
    return kit.ballMaterial->color();
  return eng::Color::White();
}

}  // namespace

bool NewRewarded::OffersLevel() {
  return LevelType::type == LevelType::Type::NORMAL && !Tutorial::IsTutorial;
}

// Never takes the last shot away: 5 less 2 gives 3, but 2 less 5 gives 1. An allowance of zero or
// less, or a decrement that is not positive, leaves the value unchanged.
int NewRewarded::ReducedAllowance(int allowed, int decrement) {
  if (allowed <= 0 || decrement <= 0) return allowed;
  return std::max(1, allowed - decrement);
}

// Wraps the position and steps past the equipped item. With 4 items, position 4 becomes 0;
// position 3 with item 3 equipped also becomes 0. A single item is offered even when equipped, and
// an empty catalogue gives 0.
int NewRewarded::NextOffer(int position, int count, int equipped) {
  if (count <= 0) return 0;
  if (position < 0 || position >= count) position = 0;
  if (position == equipped && count > 1) position = (position + 1) % count;
  return position;
}

void NewRewarded::Start() {
  if (!_kitSetUp)
    if (eng::GameObject* player = eng::GameObject::Find(objects::kPlayer))
      _kitSetUp = player->GetComponent<KitSetUp>();
  // The resting place must be recorded before the first Flip moves the picture, since both
  // directions are measured from it.
  if (_trailImage) {
    trailHome_ = _trailImage->transform().localPosition();
    trailHomeKnown_ = true;
  }
  if (OffersLevel()) StartCoroutine(LevelOffers());
}

eng::Routine NewRewarded::LevelOffers() {
  // The heads-up display copies the level's allowance as the level starts.
  co_await eng::NextFrame{};
  if (HeadsUpDisplay* hud = Hud())
    hud->shotsAllowed = ReducedAllowance(hud->shotsAllowed, _shotsDecrement);
  // Runs alongside this routine and is started before the catalogue check, so the skip button
  // still appears when there are no kits or trails.
  StartCoroutine(RevealAfterFlight());
  if (KitCount() == 0 && TrailCount() == 0) co_return;
  for (;;) {
    const MenuManager& menu = MenuManager::Ensure();
    // After the increments below, an index may equal the count; NextOffer brings it back into
    // range before it is used. Kits and trails advance separately, so their lists may differ in
    // length.
    _currentKit = NextOffer(_currentKit, KitCount(), menu.selectedKit);
    _currentTrail = NextOffer(_currentTrail, TrailCount(), SaveKeys::SelectedTrail.Get());
    co_await Flip(true);
    // The contents change between the two flips, while the kit is turned round and the trail
    // picture is slid aside.
    ShowOffers();
    co_await Flip(false);
    if (_kitTween) _kitTween->Restart();
    if (_trailTween) _trailTween->Restart();
    // The lower bound keeps the loop from cycling without a pause when the duration is zero or
    // negative.
    co_await eng::WaitForSeconds{std::max(0.1f, _displayDuration)};
    ++_currentKit;
    ++_currentTrail;
  }
}

eng::Routine NewRewarded::RevealAfterFlight() {
  // Once the ball is handed over (the flight over or skipped) and no pause panel is in
  // the way; a level that has already ended shows none.
  co_await eng::WaitUntil{[] {
    const GameManager* gm = GameManager::instance.get();
    return !gm || (gm->playerActive && !widgets::IsActive(gm->pausePanel));
  }};
  const GameManager* gm = GameManager::instance.get();
  // A hidden pause button is taken to mean that the level has ended. Without a game manager the
  // wait ends at once and the buttons are shown.
  if (gm && !widgets::IsActive(gm->pauseButton)) co_return;
  ActivateKitButton();
  ActivateTrailButton();
  ActivateSkipButton();
}

// Turns the kit picture and slides the trail picture, then waits for both. Targets are absolute,
// so repeated flips do not drift: a trail resting at x 50 goes to -150 and comes back to 50.
eng::Routine NewRewarded::Flip(bool out) {
  const float duration = std::max(0.f, _transitionDuration);
  if (_trailImage && trailHomeKnown_) {
    eng::Vec3 to = trailHome_;
    if (out) to.x -= kTrailFlipShift;
    trailFlip_ = eng::Tween::LocalMove(_trailImage->transform(), to, duration);
    // Ties the tween to the picture, so that it does not outlive the object it moves.
    trailFlip_.SetLink(_trailImage.get());
  }
  if (_kitImage) {
    kitFlip_ = eng::Tween::LocalRotate(_kitImage->transform(), {0, out ? 180.f : 0.f, 0}, duration);
    kitFlip_.SetLink(_kitImage.get());
  }
  // Until the turn is done (a turn cut short by its object going ends the wait too).
  while (kitFlip_.IsActive() && !kitFlip_.IsComplete()) co_await eng::NextFrame{};
  while (trailFlip_.IsActive() && !trailFlip_.IsComplete()) co_await eng::NextFrame{};
}

void NewRewarded::ShowOffers() {
  const SO_Reference* catalogue = SO_Reference::instance.get();
  if (!catalogue) return;
  // The index is 0 for an empty catalogue, so it is still checked against the size. An empty slot
  // leaves the previous picture and label in place.
  if (_currentKit < int(catalogue->kits.size()))
    if (const Kit* kit = catalogue->kits[size_t(_currentKit)].get()) {
      ShowPicture(_kitImage.get(), kit->unlockedImage, "icon/ball", BallColour(*kit));
      widgets::SetText(_kitLabel.get(), kit->name);
    }
  if (_currentTrail < int(catalogue->trails.size()))
    if (const Trail* trail = catalogue->trails[size_t(_currentTrail)].get()) {
      ShowPicture(_trailImage.get(), trail->Icon(), "icon/star", eng::Color::Bytes(255, 200, 60));
      widgets::SetText(_trailLabel.get(), trail->Name());
    }
}

// ---- the offers ----------------------------------------------------------------

void NewRewarded::Request(const std::string& prefix, std::function<void()> grant) {
  AdsManager& ads = AdsManager::Ensure();
  // The prefix gives each offer its own set of event names; the grant is handed over to be run by
  // the offer request.
  RequestRewardedOffer(&ads, RewardedOfferEvents::Named(prefix, &ads), std::move(grant));
}

void NewRewarded::TryKit() {
  // The kit on show when the button was pressed is the one granted, whatever the
  // pictures have flipped to by the time the ad ends.
  const int kit = _currentKit;
  // The level may be left while the ad is up, so the grant tests this Ref before touching any
  // member.
  const eng::Ref<NewRewarded> self = this;
  Request("try_kit_rewarded_", [self, kit] {
    if (!self) return;
    if (self->_kitSetUp) self->_kitSetUp->TryKit(kit);
    widgets::SetActive(self->_kitButton, false);
    self->_kitTaken = true;
  });
}

void NewRewarded::TryTrail() {
  // Copied now for the same reason as the kit: the cycle goes on and may change _currentTrail
  // before the grant runs.
  const int trail = _currentTrail;
  const eng::Ref<NewRewarded> self = this;
  Request("try_trail_rewarded_", [self, trail] {
    if (!self) return;
    if (self->_kitSetUp) self->_kitSetUp->TryTrail(trail);
    widgets::SetActive(self->_trailButton, false);
    self->_trailTaken = true;
  });
}

// The grant captures nothing, so it works even when this component is gone: it needs only the
// saved level number and the level controller.
void NewRewarded::SkipLevel() {
  Request("skip_level_rewarded_", [] {
    // The level number is raised and saved before the controller moves on.
    SaveKeys::Level.Set(SaveKeys::Level.Get() + 1);
    // A skip paid for with an ad survives the game being killed at once.
    eng::StoredSettings::Save();
    if (MenuController* mc = MenuController::instance.get())
      mc->RandomLevel();
    else
      eng::Log::Warning(kLog, "a skipped level has no level controller to move on with");
  });
}

void NewRewarded::ExtraShots() {
  const eng::Ref<NewRewarded> self = this;
  Request("extra_shots_rewarded_", [self] {
    if (!self) return;
    if (HeadsUpDisplay* hud = Hud()) hud->shotsAllowed += self->_extraShots;
    // With shots added, the one that was last no longer is, so the flag is cleared.
    if (GameManager* gm = GameManager::instance.get()) gm->lastShotTextDisplayed = false;
    widgets::SetActive(self->_shotsButton, false);
    widgets::SetActive(self->_skipButton, true);
    if (self->_shotsTween) self->_shotsTween->Restart();
    // Stops the button from coming back, both through Activation and through a
    // ShowShotsButtonWhenReady that is still waiting.
    self->_shotsFired = true;
  });
}

// ---- shown and hidden by the level controller ----------------------------------

void NewRewarded::ActivateShotsButton(PlayerController*) {
  // Latches on the first accepted call, so repeated calls do not start several waiting routines.
  if (_shotsButtonActivated || !OffersLevel()) return;
  _shotsButtonActivated = true;
  StartCoroutine(ShowShotsButtonWhenReady());
}

eng::Routine NewRewarded::ShowShotsButtonWhenReady() {
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{
      [] { return GameManager::instance && GameManager::instance->ShotReady(); }};
  // Checked again after the wait, because the extra shots may have been granted in the meantime.
  if (!_shotsFired) widgets::SetActive(_shotsButton, true);
}

// False hides all four buttons. True brings back only what is still on offer: after a kit was
// taken, the skip and trail buttons return without it, and the shots button needs an earlier
// ActivateShotsButton too.
void NewRewarded::Activation(bool activate) {
  activate = activate && OffersLevel();
  widgets::SetActive(_skipButton, activate);
  widgets::SetActive(_kitButton, activate && !_kitTaken);
  widgets::SetActive(_trailButton, activate && !_trailTaken);
  widgets::SetActive(_shotsButton, activate && !_shotsFired && _shotsButtonActivated);
}

// Unlike the kit and trail buttons this has no taken flag, as a granted skip moves on to another
// level.
void NewRewarded::ActivateSkipButton() {
  if (OffersLevel()) widgets::SetActive(_skipButton, true);
}
void NewRewarded::ActivateKitButton() {
  if (OffersLevel() && !_kitTaken) widgets::SetActive(_kitButton, true);
}
void NewRewarded::ActivateTrailButton() {
  if (OffersLevel() && !_trailTaken) widgets::SetActive(_trailButton, true);
}

}  // namespace golf
