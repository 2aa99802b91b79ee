/*
 * Handlers for the store's buttons switch the bottom bar's canvas between sorting orders 0 and 1,
 * depending on which menu screen is active, or report the shop as the current screen.
 */
#include "store/canvas_sorting_settings.h"

#include "menus/menu_scene_helper.h"
#include "menus/panel_widgets.h"
#include "platform/core/reflection.h"
#include "platform/ui/canvas.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::TypeRegistration<CanvasSortingSettings> reg("CanvasSortingSettings", [](auto& t) {
  t.Method("StoreButtonClick", &CanvasSortingSettings::StoreButtonClick);
  t.Method("StoreButtonClickReverse", &CanvasSortingSettings::StoreButtonClickReverse);
  t.Method("StoreBottomButtonClick", &CanvasSortingSettings::StoreBottomButtonClick);
  t.Method("StoreBottomButtonClickReverse", &CanvasSortingSettings::StoreBottomButtonClickReverse);
});
}  // namespace

// A missing helper, an inactive menu screen or an unset panel each leaves the order as it was.
void CanvasSortingSettings::StoreButtonClick() {
  MenuSceneHelper* helper = MenuSceneHelper::instance.get();
  if (helper && widgets::IsActive(helper->menuScreen) && lowerBannerMenuPanel)
    lowerBannerMenuPanel->SetSortingOrder(0);
}

// Tests the coin pop-up rather than the menu screen, so this does not simply undo
// StoreButtonClick.
void CanvasSortingSettings::StoreButtonClickReverse() {
  MenuSceneHelper* helper = MenuSceneHelper::instance.get();
  if (helper && widgets::IsActive(helper->coinPopup) && lowerBannerMenuPanel)
    lowerBannerMenuPanel->SetSortingOrder(1);
}

void CanvasSortingSettings::StoreBottomButtonClick() {
  RemoteConfigManager::Ensure().SetScreen("shop_screen");
}

}  // namespace golf
