/*
 * Redraws the panel only when kitLoaded is false: enabling the panel or calling ReloadKit clears
 * the flag, and the next Update calls Show once. Show picks the entry for the menu's selected
 * mode, finds its kit in the catalogue copied on enable, and fills in the widgets. It talks to the
 * carousel through messages broadcast from the parent object.
 */
#include "menus/recommended_kit.h"

#include <algorithm>
#include <cctype>

#include "menus/kit_selection.h"
#include "menus/menu_manager.h"
#include "persistence/kits_availability.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "store/kit.h"
#include "store/so_reference.h"

namespace golf {

namespace {
eng::TypeRegistration<RecommendedKit> reg("RecommendedKit", [](auto& t) {
  t.Field("kitLoaded", &RecommendedKit::kitLoaded);
  t.Method("ReloadKit", &RecommendedKit::ReloadKit);
});
}  // namespace

void RecommendedKit::OnEnable() {
  kitLoaded = false;
  if (SO_Reference::instance) kits = SO_Reference::instance->kits;
}

void RecommendedKit::OnDisable() {
  if (selectButton) selectButton->onClick.RemoveAllListeners();
  if (getButton) getButton->onClick.RemoveAllListeners();
}

void RecommendedKit::ReloadKit() { kitLoaded = false; }

void RecommendedKit::Update() {
  if (!kitLoaded) Show();
}

void RecommendedKit::Show() {
  // Set before the early returns, so a missing kit is logged once and not on each frame.
  kitLoaded = true;
  if (recommendedKits.empty()) return;
  // A mode beyond the list uses the last entry: mode 3 with three entries reads index 2.
  const int m = std::clamp(MenuManager::Ensure().selectedMode, 0,
                           static_cast<int>(recommendedKits.size()) - 1);
  const RecommendedKits& rec = recommendedKits[m];
  auto it = std::find_if(kits.begin(), kits.end(),
                         [&](const auto& k) { return k && k->kitCode == rec.kitCode; });
  if (it == kits.end()) {
    eng::Log::Warning("menu", "the recommended kit '", rec.kitCode, "' is not in the catalogue");
    return;
  }
  const Kit& kit = **it;
  if (kitImage) ShowKitPicture(*kitImage, kit, true);
  if (kitName) {
    std::string upper = kit.name;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    kitName->text = upper;
  }
  if (kitDetails) kitDetails->text = rec.kitDetail;
  const bool owned = KitsAvailability::CheckAvailableKit(kit.kitCode);
  if (getButton) getButton->gameObject().SetActive(!owned);
  if (selectButton) selectButton->gameObject().SetActive(owned);
  eng::Button* shown = owned ? selectButton.get() : getButton.get();
  eng::Transform* parent = transform().parent();
  if (shown && parent) {
    // Show can run many times while the panel is enabled, so old listeners are dropped first;
    // otherwise one click would broadcast several times, possibly with an earlier kit's code.
    shown->onClick.RemoveAllListeners();
    shown->onClick.AddListener(
        [p = eng::Ref<eng::GameObject>(&parent->gameObject()), code = kit.kitCode] {
          if (p) p->BroadcastMessage("RecommendedKit", eng::MessageArg::String(code));
        });
  }
  // Sent on each redraw, without a click, whereas the "RecommendedKit" message goes out only when
  // the button is pressed.
  if (parent)
    parent->gameObject().BroadcastMessage("RecKitCode", eng::MessageArg::String(kit.kitCode));
}

}  // namespace golf
