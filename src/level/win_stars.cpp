/*
 * Chooses a star count when the win panel is enabled, from the ring reward on lucky-shot levels
 * and from the shots used on the others, then colours the star images and plays the earned ones'
 * tweens.
 */
#include "level/win_stars.h"

#include <algorithm>

#include "level/game_manager.h"
#include "level/level_type.h"
#include "menus/panel_widgets.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/ui/graphic.h"

namespace golf {

int WinStars::ForShots(int played, int allowed, bool extraShotsTaken) {
  // Comes before the extra-shots test, so a hole in one keeps three stars whatever else was taken.
  if (played <= 1) return 3;
  if (extraShotsTaken) return 1;
  const int spare = allowed - played;
  return spare >= 2 ? 3 : spare == 1 ? 2 : 1;
}

int WinStars::ForReward(int reward, int small, int medium, int big) {
  // Checked from the largest down; a reward below the small one, such as 0 for a ball outside the
  // rings, earns none.
  if (reward >= big) return 3;
  if (reward >= medium) return 2;
  return reward >= small ? 1 : 0;
}

void WinStars::OnEnable() {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) {
    // Without a game manager there is no result to judge, so the whole row lights up.
    Show(int(stars.size()));
    return;
  }
  if (LevelType::type == LevelType::Type::LUCKY_SHOT)
    Show(ForReward(gm->rewardAmount, gm->smallReward, gm->medReward, gm->bigReward));
  else
    Show(ForShots(gm->ShotsPlayed(), gm->ShotsAllowed(), gm->extraShotTaken));
}

void WinStars::Show(int count) {
  // Keeps earned between 0 and the number of stars.
  earned = std::clamp(count, 0, int(stars.size()));
  for (int i = 0; i < int(stars.size()); ++i) {
    eng::GameObject* star = stars[size_t(i)].get();
    if (!star) continue;
    if (auto* image = star->GetComponent<eng::Image>())
      image->color = i < earned ? earnedColor : missedColor;
    if (i < earned) widgets::PlayTween(star, "star");
  }
}

namespace {
eng::TypeRegistration<WinStars> g_reg("WinStars", [](auto& t) {
  t.Field("earned", &WinStars::earned);
  t.Field("earnedColor", &WinStars::earnedColor);
  t.Field("missedColor", &WinStars::missedColor);
});
}  // namespace

}  // namespace golf
