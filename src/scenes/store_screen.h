#pragma once
// The menu's store: the bag on the main screen that opens it, the store screen with
// its coin, kit and trail tabs, the kit and trail detail panels, the one-time trail
// invitation, the coming-soon notice, the settings panel's rate-us, privacy and
// reset-progress buttons with the reset's confirmation, and the question Back asks
// on the main screen before the game quits.

namespace eng {
class GameObject;
class TweenAnimation;
}  // namespace eng

namespace golf {

class CoinPopUpStateMachine;
class MenuAudio;
class MenuSceneHelper;

struct StoreSeat {
  eng::GameObject* canvas = nullptr;
  eng::GameObject* menuManager = nullptr;
  eng::GameObject* mainScreen = nullptr;
  eng::GameObject* prototypes = nullptr;  // inactive templates
  eng::GameObject* clickStopper = nullptr;
  MenuSceneHelper* helper = nullptr;
  MenuAudio* audio = nullptr;
  CoinPopUpStateMachine* coinPopUp = nullptr;
  eng::TweenAnimation* coinAnimation = nullptr;
};

void BuildStore(const StoreSeat& seat);

}  // namespace golf
