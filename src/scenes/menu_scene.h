#pragma once
// The menu scene (build index 1): the main screen (coin counter, Play, quick play,
// the lucky-shot tile, the linked games, the seats of the match entry and the free
// rewards row), the mode carousel, the level map and the kit carousel, the
// settings, lucky-shot and coin pop-ups, and the loading screen to the game.
//
// Built in code, one function per screen or pop-up; each takes the MenuParts that
// exist so far and fills in what it adds, so a new tile or panel is one more
// function and one more call in BuildMenuScene. The match entry and the free
// rewards row have their own empty places on the main screen (matchSeat,
// freeRewardsSeat).

#include "platform/core/object.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace golf {

inline constexpr int kMenuSceneIndex = 1;

void BuildMenuScene(eng::Scene& scene);
void RegisterMenuScene();

}  // namespace golf
