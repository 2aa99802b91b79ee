/*
 * Replaces the level badge's two texts with a fixed pair of words on lucky-shot and mini-game
 * levels. It runs once, in Start, and relies on the late execution order to overwrite the number.
 */
#include "menus/bonus_level_badge.h"

#include "level/level_type.h"
#include "platform/core/reflection.h"
#include "platform/ui/text.h"

namespace golf {

namespace {
eng::TypeRegistration<BonusLevelBadge> reg("BonusLevelBadge", [](auto& t) {
  t.Field("caption", &BonusLevelBadge::caption);
  t.Field("number", &BonusLevelBadge::number);
  // After the heads-up display has written the level number.
  t.ExecutionOrder(100);
});
}  // namespace

void BonusLevelBadge::Start() {
  const char* top = nullptr;
  const char* bottom = nullptr;
  switch (LevelType::type) {
    case LevelType::Type::LUCKY_SHOT:
      top = "LUCKY";
      bottom = "SHOT";
      break;
    case LevelType::Type::MINI_GAME:
      top = "BONUS";
      bottom = "GAME";
      break;
    default:
      // Other level types keep the caption and number they already show.
      return;
  }
  if (caption) caption->SetText(top);
  if (number) number->SetText(bottom);
}

}  // namespace golf
