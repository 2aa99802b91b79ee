#pragma once
// What a match level adds to the game scene: the opponent's manager, the referee with
// its start overlay and heads-up panel (both avatars, stroke counters, the countdown
// dial), and the result panel that pays the pot.

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace golf {

// levelPanel: the level's own heads-up panel, whose shot bar a match does not use.
void BuildMatchParts(eng::Scene& scene, eng::GameObject* levelPanel);

}  // namespace golf
