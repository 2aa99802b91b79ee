#pragma once
// What a match level adds to the game scene: the opponent's manager, the referee with
// its start overlay and heads-up panel (both avatars, stroke counters, the countdown
// dial), and the result panel that pays the pot.

namespace eng {
class Scene;
}

namespace golf {

void BuildMatchParts(eng::Scene& scene);

}  // namespace golf
