/*
 * Turns tab presses into events. ForceTabTrail raises none: it only sets a flag that the next
 * SetTabShop uses up, so it has to be called first.
 */
#include "store/store_tab.h"

#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<StoreTab> reg("StoreTab", [](auto& t) {
  t.Field("_forceTrail", &StoreTab::_forceTrail);
  t.Method("SetTabShop", &StoreTab::SetTabShop);
  t.Method("SetTabCoin", &StoreTab::SetTabCoin);
  t.Method("SetTabKit", &StoreTab::SetTabKit);
  t.Method("SetTabTrail", &StoreTab::SetTabTrail);
  t.Method("ForceTabTrail", &StoreTab::ForceTabTrail);
});
}  // namespace

void StoreTab::OnEnable() { OnObjectEnable.Invoke(); }

void StoreTab::OnDisable() { OnObjectDisable.Invoke(); }

void StoreTab::SetTabShop() {
  if (_forceTrail) {
    // Cleared before the event, so a listener that calls SetTabShop again gets the ordinary
    // landing tab.
    _forceTrail = false;
    OnTrailSelected.Invoke();
    return;
  }
  OnShopSelected.Invoke();
}

void StoreTab::SetTabCoin() { OnCoinSelected.Invoke(); }
void StoreTab::SetTabKit() { OnKitSelected.Invoke(); }

void StoreTab::SetTabTrail() {
  // Reaching the trail tab directly also uses up a pending request.
  _forceTrail = false;
  OnTrailSelected.Invoke();
}

void StoreTab::ForceTabTrail() { _forceTrail = true; }

}  // namespace golf
