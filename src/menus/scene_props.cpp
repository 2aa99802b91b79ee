/*
 * Holds the bodies of several unrelated scene components, which share no state. Most act once,
 * when created or called; FillValue and LookAtCamera work on each frame. LevelTesting also writes
 * the saved level and the menu's selection.
 */
#include "menus/scene_props.h"

#include <charconv>

#include "menus/menu_manager.h"
#include "menus/quick_play.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/device/device_info.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace golf {

namespace {
eng::TypeRegistration<CloudDie> regCloud("CloudDie",
                                         [](auto& t) { t.Method("Die", &CloudDie::Die); });
eng::TypeRegistration<DestroySelf> regDestroy("DestroySelf", [](auto& t) {
  t.Field("timeToDestroy", &DestroySelf::timeToDestroy);
});
eng::TypeRegistration<FillValue> regFill("FillValue", [](auto& t) {
  t.Field("ourImage", &FillValue::ourImage);
  t.Field("targetImage", &FillValue::targetImage);
  t.Method("EvaluateFillValue", &FillValue::EvaluateFillValue);
});
eng::TypeRegistration<LookAtCamera> regLook("LookAtCamera",
                                            [](auto& t) { t.Field("cam", &LookAtCamera::cam); });
eng::TypeRegistration<InternetAvailabilityCheck> regNet("InternetAvailabilityCheck", [](auto&) {});
eng::TypeRegistration<LevelTesting> regTesting("LevelTesting", [](auto& t) {
  t.Method("SetLevel", &LevelTesting::SetLevel);
});
}  // namespace

void CloudDie::Die() { eng::Destroy(&gameObject()); }

// The delay is read once here, so changing timeToDestroy afterwards does nothing.
void DestroySelf::Awake() { eng::Destroy(&gameObject(), timeToDestroy); }

void FillValue::EvaluateFillValue() {
  if (ourImage && targetImage) ourImage->SetFillAmount(targetImage->GetFillAmount());
}

void LookAtCamera::Start() {
  // A camera assigned in the scene is kept; the main camera is looked up once, only as the
  // default.
  if (!cam)
    if (eng::Camera* main = eng::Camera::main()) cam = &main->gameObject();
}

void LookAtCamera::LateUpdate() {
  // Done in LateUpdate so the camera has already moved in this frame's Update; turning earlier
  // would lag behind it.
  if (cam) transform().LookAt(cam->transform().position(), eng::Vec3(0, 1, 0));
}

void InternetAvailabilityCheck::Awake() {
  // Checked once: the object is not shown again if the connection comes back later.
  gameObject().SetActive(eng::DeviceInfo::internetReachability() !=
                         eng::NetworkReachability::NotReachable);
}

void LevelTesting::Awake() {
  if (!eng::Application::isDevelopmentBuild()) eng::Destroy(&gameObject());
}

void LevelTesting::SetLevel(const std::string& levelText) {
  int n = 0;
  const char* end = levelText.data() + levelText.size();
  const auto [ptr, ec] = std::from_chars(levelText.data(), end, n);
  // The whole text must be consumed, so "12a" and " 12" are refused, as is a number too large for
  // int. A minus sign is accepted.
  if (ec != std::errc() || ptr != end || levelText.empty()) {
    eng::Log::Warning("menu", "level testing: '", levelText,
                      "' is not a whole number; nothing changed");
    return;
  }
  // The number is saved as typed, while the menu gets the derived choice. With 50 levels per mode,
  // 60 is saved as 60 but selects mode 1 and a random level from 20 to 49; -5 is saved too, and
  // selects mode 0, level 1.
  SaveKeys::Level.Set(n);
  MenuManager& menu = MenuManager::Ensure();
  const QuickPlayChoice choice = ChooseQuickPlay(n, menu.totalLevels);
  menu.selectedMode = choice.mode;
  menu.selectedLevel = choice.level;
}

}  // namespace golf
