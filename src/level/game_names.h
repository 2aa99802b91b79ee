#pragma once
// Names that several parts of the game must spell the same way: the tags course pieces
// carry (the ball's physics, sounds and camera tell surfaces apart by them), the names of
// the scene objects other components look up, the build indices of the three scenes and
// the length of the camera's opening flight over a course.

namespace golf {

namespace tags {
inline constexpr const char* kGround = "Ground";      // floors, slopes, bridges, the cup's rim
inline constexpr const char* kWall = "Wall";          // borders, rails and walls
inline constexpr const char* kObstacle = "Obstacle";  // blocks, bumpers, rotators
inline constexpr const char* kSpiral = "Spiral";
inline constexpr const char* kPipe = "Pipe";
inline constexpr const char* kFan = "Fan";
inline constexpr const char* kHole = "Hole";
inline constexpr const char* kPotArea = "Pot Area";  // the cup's catch area, the camera's target
inline constexpr const char* kEffects = "Effects";   // effect objects cleared between shots
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kLuckyShotEffect = "LS_VFX";
inline constexpr const char* kPlayer = "Player";  // the ball, as zones and triggers see it
}  // namespace tags

namespace objects {
inline constexpr const char* kPlayer = "Player";  // the ball
inline constexpr const char* kPlayerCamera = "Player Camera";
inline constexpr const char* kOverlookCamera = "Overlook Camera";
inline constexpr const char* kGameManager = "Game Manager";
inline constexpr const char* kMenuManager = "Menu Manager";  // the menu scene's sound player
inline constexpr const char* kEnvironment = "Environment";   // the surroundings of the course
inline constexpr const char* kEnemyPosition =
    "Enemy Position";  // where a match course sets the opponent's ball
}  // namespace objects

// Addresses the game opens in the browser.
namespace addresses {
inline constexpr const char* kRateUsAddress = "https://minigolf.example/rate";  // the game's page
}  // namespace addresses

// Build indices of the scenes, in the order the game opens them.
namespace scenes {
inline constexpr int kStartUp = 0;
inline constexpr int kMenu = 1;
inline constexpr int kGame = 2;
}  // namespace scenes

// The course's own render and physics layer.
inline constexpr int kCourseLayer = 8;
inline constexpr const char* kCourseLayerName = "Level";

// How long the camera flies over a course before the ball is handed to the player (the
// lucky shot's flight is shorter).
inline constexpr float kOpeningFlightSeconds = 5.f;
inline constexpr float kLuckyShotFlightSeconds = 3.f;

}  // namespace golf
