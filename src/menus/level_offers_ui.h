#pragma once
// The in-level offer buttons over the course: try a kit and try a trail on the left
// (their pictures flip through the catalogue), skip the level and extra shots on the
// right, each marked with the video badge of a rewarded ad. Hidden at first: the
// kit, trail and skip offers come up once the opening flight is over (never in
// lucky-shot, mini-game, match or tutorial levels, nor while the pause panel is
// open); extra shots comes up once half the allowance is gone.

namespace eng {
class GameObject;
}

namespace golf {

class GameManager;
class NewRewarded;

// Builds the buttons under `canvas` and the NewRewarded that drives them.
NewRewarded* BuildLevelOffers(eng::GameObject& canvas, GameManager& gameManager);

}  // namespace golf
