#include "menus/menu_manager.h"

#include <algorithm>

#include "level/level_type.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"MenuManager", [] { MenuManager::instance.reset(); }};
eng::TypeRegistration<MenuManager> reg("MenuManager", [](auto& t) {
  t.Field("totalLevels", &MenuManager::totalLevels);
  t.Field("totalModes", &MenuManager::totalModes);
  t.Field("modeBonus", &MenuManager::modeBonus);
  t.Field("selectedMode", &MenuManager::selectedMode);
  t.Field("selectedLevel", &MenuManager::selectedLevel);
  t.Field("selectedKit", &MenuManager::selectedKit);
  t.ExecutionOrder(-980);
});
}  // namespace

void MenuManager::Awake() { instance = this; }

MenuManager& MenuManager::Ensure() {
  if (instance) return *instance;
  eng::GameObject* go = eng::GameObject::Create("Menu Selection");
  eng::DontDestroyOnLoad(go);
  go->AddComponent<MenuManager>();
  return *instance;
}

void SetCommandLineSelection(int mode, int level) {
  MenuManager& menu = MenuManager::Ensure();
  const int m = std::clamp(mode, 0, std::max(0, menu.totalModes - 1));
  if (m != mode) eng::Log::Warning("menu", "mode ", mode, " does not exist; playing mode ", m);
  const int l = std::clamp(level, 1, std::max(1, menu.totalLevels));
  if (l != level) eng::Log::Warning("menu", "level ", level, " does not exist; playing level ", l);
  menu.selectedMode = m;
  menu.selectedLevel = l;
  LevelType::type = LevelType::Type::NORMAL;
}

}  // namespace golf
