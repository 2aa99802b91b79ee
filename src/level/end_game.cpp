/*
 * Opening the panel takes the current balance once, and Update then raises the shown figure by a
 * fixed step per frame until it meets that balance and stops.
 */
#include "level/end_game.h"

#include <string>

#include "menus/panel_widgets.h"
#include "persistence/coins_save_system.h"
#include "platform/core/reflection.h"
#include "store/coins_controller.h"

namespace golf {

namespace {
eng::TypeRegistration<EndGame> reg("EndGame",
                                   [](auto& t) { t.Field("rewardText", &EndGame::rewardText); });
}  // namespace

void EndGame::OnEnable() {
  total_ =
      CoinsController::instance ? CoinsController::instance->coins : CoinsSaveSystem::LoadCoins();
  // A balance of 2500 gives a step of 2 and 1250 updates; below 1000 the step is 0 and the total
  // appears at once.
  step_ = total_ / 1000;
  shown_ = 0;
  counting_ = true;
}

void EndGame::Update() {
  if (!counting_) return;
  if (shown_ < total_ && step_ > 0) {
    shown_ += step_;
    if (shown_ < total_) {
      widgets::SetText(rewardText.get(), "Total Coins : " + std::to_string(shown_));
      return;
    }
  }
  widgets::SetText(rewardText.get(), "Total Coins : " + std::to_string(total_));
  counting_ = false;
}

}  // namespace golf
