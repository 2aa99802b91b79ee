#pragma once
// The menu's free rewards: the entry in its seat on the main screen (with the badge
// that says something can be collected) and the panel it opens, with the hourly
// reward on top and the row of rewards paid for a video under it.

namespace eng {
class GameObject;
}  // namespace eng

namespace golf {

class FreeRewards;
class MenuAudio;
class MenuSceneHelper;

// canvas: the menu's root canvas (the panel goes over the screens); seat: the
// entry's place on the main screen.
FreeRewards& BuildFreeRewards(eng::GameObject& canvas, eng::GameObject& seat,
                              MenuSceneHelper& helper, MenuAudio* audio);

}  // namespace golf
