#pragma once
// The game scene (build index 2): one level from loading to win or loss. Built in
// code: light and cameras, the object holding the level loader and controller (the
// loader creates the course when it is created), the ball from its template, the
// heads-up display's interface and the in-game panels, and the bindings between
// them.

#include "level/game_names.h"

namespace eng {
class Scene;
}

namespace golf {

inline constexpr int kGameSceneIndex = scenes::kGame;

// Fills a fresh scene with the game scene's objects.
void BuildGameScene(eng::Scene& scene);

// Registers the builder as build scene 2 (also done when the program starts).
void RegisterGameScene();

}  // namespace golf
