/*
 * Carries out the menu actions that buttons call by name. For the free coins, LastTouchPos has to
 * run while the pressed button is still selected; RewardedVideoCall then asks for an advert, and
 * its reward calls FreeCoinsOffer, which pays the wallet and starts the burst from the remembered
 * point. ResetProgress clears stored progress first and loads the start-up scene last, so that
 * scene starts from the cleared state.
 */
#include "store/ui_handler.h"

#include <filesystem>

#include "audio/menu_audio.h"
#include "level/coins_spawner.h"
#include "menus/menu_manager.h"
#include "menus/more_games.h"
#include "persistence/coins_save_system.h"
#include "persistence/kits_availability.h"
#include "persistence/level_save_system.h"
#include "persistence/mode_save_system.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "services/ads/ads_manager.h"
#include "store/coins_controller.h"
#include "store/so_reference.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"UIHandler", [] { UIHandler::instance.reset(); }};
eng::TypeRegistration<UIHandler> reg("UIHandler", [](auto& t) {
  t.Field("lastTouchPos", &UIHandler::lastTouchPos);
  t.Method("RewardedVideoCall", &UIHandler::RewardedVideoCall);
  t.Method("FreeCoinsOffer", &UIHandler::FreeCoinsOffer);
  t.Method("LastTouchPos", &UIHandler::LastTouchPos);
  t.Method("RateUs", &UIHandler::RateUs);
  t.Method("DisplayComingSoon", &UIHandler::DisplayComingSoon);
  t.Method("PrivacyPolicy", &UIHandler::PrivacyPolicy);
  t.Method("ExitGame", &UIHandler::ExitGame);
  t.Method("ResetProgress", &UIHandler::ResetProgress);
});
}  // namespace

void UIHandler::Awake() { instance = this; }

void UIHandler::Start() {
  if (!menuAudio) menuAudio = gameObject().GetComponent<MenuAudio>();
  if (!coinsSpawner) coinsSpawner = CoinsSpawner::Find();
}

void UIHandler::RewardedVideoCall() {
  // The reward may arrive after the menu has gone, so the callback holds a handle and checks it.
  RequestRewarded([self = eng::Ref<UIHandler>(this)] {
    if (self) self->FreeCoinsOffer();
  });
}

void UIHandler::FreeCoinsOffer() {
  int amount = 0;
  // Tested in this order because front() on an empty list is undefined and the first entry may be
  // null. If any test fails, the amount stays 0.
  if (SO_Reference::instance && !SO_Reference::instance->coinOffers.empty() &&
      SO_Reference::instance->coinOffers.front())
    amount = SO_Reference::instance->coinOffers.front()->amount;
  if (CoinsController* wallet = CoinsController::instance.get()) {
    wallet->RewardCoins(amount);
    wallet->SetCoinValues();
  } else {
    eng::Log::Warning("store", "no coin balance in this scene; the free coins are not paid");
  }
  // Looks again, in case there was no spawner yet when Start ran.
  if (!coinsSpawner) coinsSpawner = CoinsSpawner::Find();
  if (coinsSpawner) {
    // Before any button was remembered the coins come from the middle of the screen.
    const eng::Vec2 from =
        touched_ ? eng::Vec2(lastTouchPos.x, lastTouchPos.y)
                 : eng::Vec2(float(eng::Screen::width), float(eng::Screen::height)) * 0.5f;
    // On a 1080 by 1920 screen with no button remembered, the burst starts at (540, 960).
    coinsSpawner->InstantiateCoins(kFreeCoinsBurst, from);
  }
  if (menuAudio) menuAudio->PlayCoinsSound();
}

void UIHandler::LastTouchPos() {
  eng::EventSystem* events = eng::EventSystem::current();
  eng::GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
  // With nothing usable selected, the point remembered earlier is kept.
  if (!pressed || !pressed->GetComponent<eng::RectTransform>()) return;
  const eng::Vec2 at = CoinsSpawner::ScreenPointOf(*pressed);
  lastTouchPos = {at.x, at.y, 0};
  // A separate flag, because (0, 0) is also a real screen position and can't stand for "none yet".
  touched_ = true;
}

void UIHandler::RateUs() { DisplayComingSoon(); }

void UIHandler::DisplayComingSoon() {
  if (comingSoon) comingSoon->SetActive(true);
}

void UIHandler::PrivacyPolicy(const std::string& urlpass) {
  if (!eng::Application::OpenURL(urlpass))
    eng::Log::Warning("menu", "the privacy policy address \"", urlpass, "\" could not be opened");
}

void UIHandler::ExitGame() { eng::Application::Quit(); }

void UIHandler::ResetProgress() {
  LevelSaveSystem().ResetLevelProgress();
  {
    // The store's keys go in one write: a kill part-way keeps all of them or none.
    SaveBatch batch;
    CoinsSaveSystem::ResetCoins();
    KitsAvailability::ResetPurchases();
    ModeSaveSystem::ResetModesProgress();
    eng::StoredSettings::DeleteAll();
    SaveBatch::Flush();
  }
  // The error_code forms report a failure instead of throwing, so a locked file can't stop the
  // reset before the scene loads.
  std::error_code ec;
  const std::filesystem::path games = MoreGames::CachePath();
  // remove also returns false for a file that isn't there; checking first keeps that ordinary case
  // from logging a warning.
  if (std::filesystem::exists(games, ec) && !std::filesystem::remove(games, ec))
    eng::Log::Warning("menu", "the cached games list could not be deleted: ", ec.message());
  // The choice carried to the next play starts over too.
  MenuManager& menu = MenuManager::Ensure();
  menu.selectedKit = 0;
  if (CoinsController* wallet = CoinsController::instance.get()) wallet->PopulateCoins();
  eng::SceneManager::LoadScene(0);
}

}  // namespace golf
