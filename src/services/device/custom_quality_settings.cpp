/*
 * Applies texture and light quality, keeps the screen awake, logs session events and shows the
 * notice for a missing ad, all from one instance that survives scene loads. Awake claims that
 * instance and logs the first open; OnEnable depends on the claim, then applies the quality
 * settings and starts ConnectionEvents. That endless loop turns changes in ConnectionDetector's
 * state into events, with internetOff as its memory from one state to the next. Events go out
 * through RemoteConfigManager.
 */
#include "services/device/custom_quality_settings.h"

#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/screen.h"
#include "platform/device/device_info.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/ui_builder.h"
#include "services/remote_config/connection_detector.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"CustomQualitySettings",
                             [] { CustomQualitySettings::instance.reset(); }};
eng::TypeRegistration<CustomQualitySettings> reg("CustomQualitySettings", [](auto& t) {
  t.Field("internetOff", &CustomQualitySettings::internetOff)
      .Field("adsPopupPrefab", &CustomQualitySettings::adsPopupPrefab)
      .Field("_sessionEventDelay", &CustomQualitySettings::_sessionEventDelay);
  t.Method("DeviceEvents", &CustomQualitySettings::DeviceEvents);
  t.Method("OnAdNotAvailable", &CustomQualitySettings::OnAdNotAvailable);
  t.Method("LoadRewardedWithDelay", &CustomQualitySettings::LoadRewardedWithDelay);
});

void LogEvent(const std::string& name) { RemoteConfigManager::Ensure().LogEvent(name); }

// Having no detector counts as offline.
bool Online() { return ConnectionDetector::Main && ConnectionDetector::Main->Available(); }

// The game's own notice: a dark rounded strip near the bottom with one line of text.
eng::GameObject* BuildNotice() {
  eng::Canvas* canvas = eng::ui::CreateCanvas("Ads Notice", 900);
  eng::ui::FitAnyScreen(*canvas);
  eng::Image* strip =
      eng::ui::CreateImage(canvas->gameObject(), "Panel", eng::ui::Place::Bottom(260, {760, 150}),
                           "ui/panel", eng::Color::Bytes(30, 34, 48, 225));
  eng::ui::CreateText(strip->gameObject(), "Text", eng::ui::Place::Fill(20), "", 56);
  return &canvas->gameObject();
}
}  // namespace

CustomQualitySettings& CustomQualitySettings::Ensure() {
  if (instance) return *instance;
  eng::GameObject* go = eng::GameObject::Create("Custom Quality Settings");
  eng::DontDestroyOnLoad(go);
  // Known at once: inside a scene build its Awake (which also sets it) runs later.
  auto* made = go->AddComponent<CustomQualitySettings>();
  instance = made;
  return *made;
}

int CustomQualitySettings::TextureLimitFor(int mb) {
  // The bounds are strict, so 1200 MB falls through to the second test and gives 2. For example,
  // 1000 gives 3, 2000 gives 2 and 4000 gives 1.
  if (mb < 1200) return 3;
  if (mb < 2500) return 2;
  if (mb > 2500) return 1;
  return -1;
}

void CustomQualitySettings::Awake() {
  if (instance && instance.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  eng::DontDestroyOnLoad(&gameObject());
  eng::Screen::neverSleep = true;
  // The key is written before the event is logged, so later runs find it and skip the event.
  if (!SaveKeys::FirstSession.Exists()) {
    SaveKeys::FirstSession.Set(1);
    LogEvent("first_open_custom");
  }
}

void CustomQualitySettings::OnEnable() {
  // A duplicate that Awake turned away must not start a second event loop, which would log each
  // change twice.
  if (instance.get() != this) return;
  const int limit = TextureLimitFor(eng::DeviceInfo::systemMemorySize());
  // The -1 result is filtered out here and never reaches the engine as a limit.
  if (limit >= 0) eng::QualitySettings::SetGlobalTextureLimit(limit);
  eng::QualitySettings::SetPixelLightCount(0);
  StartCoroutine(ConnectionEvents());
}

eng::Routine CustomQualitySettings::ConnectionEvents() {
  co_await eng::WaitForSeconds{_sessionEventDelay};
  // With internetOff false, an online start logs Online_Session and sets the flag when the
  // connection drops, so the next state logs Started_Online_Went_Offline and clears it on return.
  // An offline start logs Offline_Session with the flag set, the return logs
  // Started_Offline_Went_Online, and the next drop clears the flag.
  for (;;) {
    if (Online()) {
      const std::string logged = internetOff ? "Started_Offline_Went_Online" : "Online_Session";
      LogEvent(logged);
      co_await eng::WaitWhile{[] { return Online(); }};
      // The choice rests on the name logged before the wait, because internetOff is public and may
      // have been changed meanwhile.
      if (logged == "Online_Session")
        internetOff = true;
      else
        internetOff = false;
    } else {
      std::string logged;
      if (internetOff) {
        logged = "Started_Online_Went_Offline";
      } else {
        logged = "Offline_Session";
        internetOff = true;
      }
      LogEvent(logged);
      co_await eng::WaitUntil{[] { return Online(); }};
      if (logged == "Started_Online_Went_Offline") internetOff = false;
    }
  }
}

void CustomQualitySettings::DeviceEvents() {
  LogEvent("device_memory_" + std::to_string(eng::DeviceInfo::systemMemorySize()));
  LogEvent("device_screen_resolution_" + std::to_string(eng::Screen::width) + "x" +
           std::to_string(eng::Screen::height));
}

void CustomQualitySettings::OnAdNotAvailable() {
  eng::GameObject* notice = nullptr;
  if (!adsPopupPrefab.empty()) {
    try {
      notice = eng::Resources::Instantiate(adsPopupPrefab);
    } catch (const std::exception& e) {
      eng::Log::Error("device", "ads notice template: ", e.what());
    }
  }
  // Reached with no notice both when no template is set and when instantiating it threw, so a bad
  // path still gives the player a message.
  if (!notice) notice = BuildNotice();
  if (auto* text = notice->GetComponentInChildren<eng::Text>())
    text->SetText(Online() ? "Ads are loading.." : "No Internet! :(");
  eng::Destroy(notice, 1.25f);
}

}  // namespace golf
