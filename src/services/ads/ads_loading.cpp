/*
 * Puts up one of three notices when an ad cannot play yet, all built hidden on a single canvas and
 * then only switched on and off. OnAdNotAvailable checks the connection and starts a coroutine: a
 * timed toast when online, or a panel with a wait for the network when offline. DisplayLoading
 * shows the same toast on a timer of its own, while DisplayWait and HideWait work as a pair driven
 * by the caller. The public calls that show something build the canvas first if it does not exist
 * yet.
 */
#include "services/ads/ads_loading.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/ui/ui_builder.h"
#include "services/ads/ad_common.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace ui = eng::ui;

namespace {
eng::ResetHook resetLoading{"AdsLoading", [] { AdsLoading::Main.reset(); }};
eng::TypeRegistration<AdsLoading> reg("AdsLoading", [](auto& t) {
  t.Field("_noRewardedDuration", &AdsLoading::_noRewardedDuration);
  t.Field("_isDisplayingLoading", &AdsLoading::_isDisplayingLoading);
  t.Field("_isDisplayingWait", &AdsLoading::_isDisplayingWait);
  t.Field("_isDisplayingNoInternet", &AdsLoading::_isDisplayingNoInternet);
  t.Method("OnAdNotAvailable", &AdsLoading::OnAdNotAvailable)
      .Method("NotInternetClose", &AdsLoading::NotInternetClose);
  t.Method("DisplayWait", &AdsLoading::DisplayWait).Method("HideWait", &AdsLoading::HideWait);
});
constexpr int kNoticeSortingOrder = 950;
void Log(const std::string& e) { RemoteConfigManager::Ensure().LogEvent(e); }
}  // namespace

// The first instance becomes Main. A later copy destroys its own game object and returns before
// Build, so it adds no second canvas.
void AdsLoading::Awake() {
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  // Built now, not from inside the button press that first needs it.
  Build();
}

void AdsLoading::OnDestroy() {
  // A rejected copy is destroyed too, and must not clear the Main that points at the surviving
  // instance.
  if (Main.get() == this) Main.reset();
}

void AdsLoading::Build() {
  eng::Scene& scene = eng::Engine::Get().persistentScene();
  eng::GameObject& root =
      ui::CreateCanvas("Ads Notice Canvas", kNoticeSortingOrder, &scene)->gameObject();

  auto* toast = ui::CreateImage(root, "No Rewarded", ui::Place::Bottom(420, {760, 150}), "ui/pill",
                                eng::Color(0.08f, 0.1f, 0.16f, 0.88f));
  ui::CreateText(toast->gameObject(), "Text", ui::Place::Fill(), "Ads are loading..", 52);
  // Lets touches pass through the toast, so the game beneath stays playable while it shows.
  toast->raycastTarget = false;
  _noRewarded = &toast->gameObject();
  _noRewarded->SetActive(false);

  auto* shade = ui::CreateImage(root, "No Internet", ui::Place::Fill(), "ui/white",
                                eng::Color(0.03f, 0.05f, 0.1f, 0.7f));
  eng::GameObject& panel = shade->gameObject();
  auto* card = ui::CreateImage(panel, "Card", ui::Place::Centered({0, 0}, {900, 900}), "ui/panel",
                               eng::Color::Bytes(255, 255, 255));
  eng::GameObject& c = card->gameObject();
  ui::CreateText(c, "Title", ui::Place::Top(-70, {800, 120}), "No Internet! :(", 72,
                 eng::Color::Bytes(38, 52, 84));
  ui::CreateText(c, "Text", ui::Place::Centered({0, 130}, {780, 200}),
                 "Connect to the internet to watch an ad and get your reward.", 42,
                 eng::Color::Bytes(80, 90, 110), eng::TextAnchor::MiddleCenter,
                 eng::FontStyle::Normal);
  auto* wifi = ui::CreateButton(c, "Wifi Button", ui::Place::Centered({-190, -110}, {340, 140}),
                                "WI-FI", eng::Color::Bytes(70, 150, 230), 48);
  wifi->onClick.AddListener([this] { OpenWifiSettingsScreen(true); });
  auto* data = ui::CreateButton(c, "Data Button", ui::Place::Centered({190, -110}, {340, 140}),
                                "DATA", eng::Color::Bytes(70, 150, 230), 48);
  data->onClick.AddListener([this] { OpenWifiSettingsScreen(false); });
  auto* close = ui::CreateButton(c, "Close Button", ui::Place::Bottom(70, {560, 140}), "CLOSE",
                                 eng::Color::Bytes(150, 160, 178), 48);
  close->onClick.AddListener([this] { NotInternetClose(); });
  // The full-screen shade is kept, not the card, so one SetActive switches the backdrop, the card
  // and its buttons together.
  _noInternet = &panel;
  _noInternet->SetActive(false);

  auto* wait =
      ui::CreateImage(root, "Wait", ui::Place::Fill(), "ui/white", eng::Color(0, 0, 0, 0.45f));
  ui::CreateText(wait->gameObject(), "Text", ui::Place::Centered({0, 0}, {900, 140}),
                 "Loading ad...", 64);
  _wait = &wait->gameObject();
  _wait->SetActive(false);
}

void AdsLoading::OnAdNotAvailable() {
  // Build sets all three references together, so testing the toast alone tells whether the panel
  // exists as well.
  if (!_noRewarded) Build();
  if (AdConnectionAvailable()) {
    // Restarts the time on screen. With 1.25 s, a second press at 1.0 s keeps the toast until 2.25
    // s; the old coroutine would have hidden it at 1.25 s.
    if (toast_) StopCoroutine(toast_);
    toast_ = StartCoroutine(ShowToast());
    return;
  }
  _noInternet->SetActive(true);
  _isDisplayingNoInternet = true;
  Log("no_internet_visit");
  // Keeps a single wait running, otherwise two presses while offline would log internet_connected
  // twice.
  if (waitForNetwork_) StopCoroutine(waitForNetwork_);
  waitForNetwork_ = StartCoroutine(WaitForNetwork());
}

eng::Routine AdsLoading::ShowToast() {
  _noRewarded->SetActive(true);
  co_await eng::WaitForSecondsRealtime{_noRewardedDuration};
  // The reference is tested again because the object may have been destroyed during the wait.
  if (_noRewarded) _noRewarded->SetActive(false);
  toast_ = {};
}

eng::Routine AdsLoading::WaitForNetwork() {
  co_await eng::WaitUntil{[] { return AdConnectionAvailable(); }};
  Log("internet_connected");
  NotInternetClose();
  waitForNetwork_ = {};
}

void AdsLoading::DisplayLoading() {
  // Calls made while the notice is up are ignored, so the first timer stands; OnAdNotAvailable
  // restarts its timer instead.
  if (_isDisplayingLoading) return;
  if (!_noRewarded) Build();
  _isDisplayingLoading = true;
  _noRewarded->SetActive(true);
  Invoke([this] { HideLoading(); }, _noRewardedDuration);
}

void AdsLoading::HideLoading() {
  _isDisplayingLoading = false;
  if (_noRewarded) _noRewarded->SetActive(false);
}

// No timer ends this one: it stays up until HideWait is called.
void AdsLoading::DisplayWait() {
  if (!_wait) Build();
  _isDisplayingWait = true;
  _wait->SetActive(true);
}

void AdsLoading::HideWait() {
  _isDisplayingWait = false;
  if (_wait) _wait->SetActive(false);
}

// Shared by the CLOSE button and by WaitForNetwork once the connection is back.
void AdsLoading::NotInternetClose() {
  _isDisplayingNoInternet = false;
  if (_noInternet) _noInternet->SetActive(false);
}

void AdsLoading::OpenWifiSettingsScreen(bool) {
  // There are no system settings screens to open on the desktop.
  eng::Log::Warning("ads", "Wi-Fi settings can only be opened on Android devices.");
}

}  // namespace golf
