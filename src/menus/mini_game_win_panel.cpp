/*
 * Rewords the win panel each time it is enabled after a mini-game, using the multiplier MiniGame
 * stored last, and changes nothing after another type of level.
 */
#include "menus/mini_game_win_panel.h"

#include <string>

#include "level/level_type.h"
#include "level/mini_game.h"
#include "platform/core/reflection.h"
#include "platform/ui/text.h"

namespace golf {

namespace {
eng::TypeRegistration<MiniGameWinPanel> reg("MiniGameWinPanel", [](auto& t) {
  t.Field("title", &MiniGameWinPanel::title);
  t.Field("levelCaption", &MiniGameWinPanel::levelCaption);
  t.Field("rewardLabel", &MiniGameWinPanel::rewardLabel);
  t.Field("shotBonusRow", &MiniGameWinPanel::shotBonusRow);
});
}  // namespace

void MiniGameWinPanel::OnEnable() {
  if (LevelType::type != LevelType::Type::MINI_GAME) return;
  const int multiplier = MiniGame::lastMultiplier;
  if (title) title->SetText("BONUS GAME!");
  // A multiplier of 5 gives "x5 MULTIPLIER"; 1 or less gives "NO TARGET".
  if (levelCaption)
    levelCaption->SetText(multiplier > 1 ? "x" + std::to_string(multiplier) + " MULTIPLIER"
                                         : std::string("NO TARGET"));
  if (rewardLabel) rewardLabel->SetText("Bonus reward");
  // Nothing here turns the row back on.
  if (shotBonusRow) shotBonusRow->SetActive(false);
}

}  // namespace golf
