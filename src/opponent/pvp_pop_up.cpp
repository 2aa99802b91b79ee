/*
 * Decides, each time Show is called, whether the invitation object is activated or destroyed, from
 * the stored flag, the coin balance and the connection.
 */
#include "opponent/pvp_pop_up.h"

#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "services/remote_config/connection_detector.h"
#include "store/coins_controller.h"

namespace golf {

namespace {
eng::TypeRegistration<PvP_PopUp> reg("PvP_PopUp", [](auto& t) {
  t.Field("_betAmount", &PvP_PopUp::_betAmount);
  t.Method("Show", &PvP_PopUp::Show);
});
}  // namespace

void PvP_PopUp::Show() {
  const ConnectionDetector* connection = ConnectionDetector::Main.get();
  // A missing detector counts as online, but a missing wallet below counts as 0 coins, so with the
  // default bet of 50 the object is destroyed.
  const bool online = !connection || connection->Available();
  const int balance = CoinsController::instance ? CoinsController::instance->coins : 0;
  if (SaveKeys::PvpPopUpped.Get() == 1 || balance < _betAmount || !online) {
    eng::Destroy(&gameObject());
    return;
  }
  gameObject().SetActive(true);
  SaveKeys::PvpPopUpped.Set(1);
}

}  // namespace golf
