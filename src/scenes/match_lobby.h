#pragma once
// The match's lobby in the menu scene: the tile in the main screen's match seat, the
// lobby screen (avatar picker, the search for an opponent, the pot and the stake),
// the connection-failed and not-enough-coins panels with the coin offers, and the
// one-time invitation. Everything moves on through PvP_Manager's events.

namespace eng {
class GameObject;
}

namespace golf {

class MenuAudio;
class MenuSceneHelper;

struct MatchLobbyPlace {
  eng::GameObject* canvas = nullptr;  // the menu's root canvas
  eng::GameObject* mainScreen = nullptr;
  eng::GameObject* matchSeat = nullptr;   // the tile goes here
  eng::GameObject* prototypes = nullptr;  // inactive templates copied at run time
  MenuAudio* audio = nullptr;
  MenuSceneHelper* helper = nullptr;
};

void BuildMatchLobby(const MatchLobbyPlace& place);

}  // namespace golf
