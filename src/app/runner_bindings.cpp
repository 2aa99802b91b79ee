/*
 * Installs the callbacks through which scenario code asks the running game for screen positions,
 * the advertisement on show and the logged events. Objects are looked up when a callback runs, not
 * when it is bound, so RunGame can bind before any scene is loaded. Each callback has an answer
 * for a missing object.
 */
#include "app/runner_bindings.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/runner/scenario.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "services/ads/ad_screen.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

void BindRunnerHooks() {
  eng::ScenarioHooks::worldToScreen = [](const eng::Vec3& world) -> std::optional<eng::Vec2> {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return std::nullopt;
    const eng::Vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;  // behind the camera
    return eng::Vec2(p.x, p.y);
  };
  eng::ScenarioHooks::interfacePoint = [](const eng::GameObject& go) -> std::optional<eng::Vec2> {
    const auto* rect = go.GetComponent<eng::RectTransform>();
    if (!rect) return std::nullopt;
    return eng::RectTransformUtility::ElementScreenCentre(*rect);
  };
  // The result only says whether an advertisement was showing. Any word other than "finish" closes
  // it.
  eng::ScenarioHooks::advertisement = [](const std::string& how) {
    AdScreen* screen = AdScreen::Main.get();
    if (!screen || !screen->showing()) return false;
    if (how == "finish")
      screen->Finish();
    else
      screen->Close();
    return true;
  };
  eng::ScenarioHooks::advertisementShowing = []() -> eng::Json {
    AdScreen* screen = AdScreen::Main.get();
    // A null value, rather than an object with blank fields, stands for no advertisement.
    if (!screen || !screen->showing()) return nullptr;
    const eng::sdk::FullScreenAdView& ad = *screen->showing();
    return {{"network", ad.network},
            {"format", eng::sdk::FormatName(ad.format)},
            {"unit", ad.unit},
            {"adSource", ad.adSource},
            {"remaining", screen->remaining()}};
  };
  eng::ScenarioHooks::analyticsEvents = []() -> std::vector<std::string> {
    // Without a manager the list is empty, the same answer as when nothing has been logged.
    if (RemoteConfigManager* rc = RemoteConfigManager::Main.get()) return rc->loggedEvents();
    return {};
  };
}

}  // namespace golf
