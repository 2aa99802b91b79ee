#pragma once
// The names of the game's clips, as templates and code refer to them.

namespace golf::sounds {

// One-shots of the game scene.
inline constexpr const char* kFall = "fall";
inline constexpr const char* kWall = "wall";
inline constexpr const char* kObstacle = "obstacle";
inline constexpr const char* kHit = "hit";
inline constexpr const char* kPot = "pot";
inline constexpr const char* kWin = "win";
inline constexpr const char* kOutOfShots = "out_of_shots";
inline constexpr const char* kLose = "lose";
inline constexpr const char* kEndGame = "end_game";
inline constexpr const char* kClick = "click";
inline constexpr const char* kPurchase = "purchase";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kCoinSingle = "coin_single";
inline constexpr const char* kPop = "pop";
inline constexpr const char* kThud = "thud";
inline constexpr const char* kStretch = "stretch";
// One-shots of the menu (it shares purchase, coin, coin_single and pop).
inline constexpr const char* kSmallClick = "small_click";
inline constexpr const char* kBigClick = "big_click";
inline constexpr const char* kCancel = "cancel";
// Loops.
inline constexpr const char* kRollGround = "roll_ground";
inline constexpr const char* kRollWood = "roll_wood";
inline constexpr const char* kRollPipe = "roll_pipe";
inline constexpr const char* kFirework = "firework";
// Music loops.
inline constexpr const char* kMusicForest = "music_forest";
inline constexpr const char* kMusicDesert = "music_desert";
inline constexpr const char* kMusicWinter = "music_winter";
inline constexpr const char* kMusicMenu = "music_menu";

}  // namespace golf::sounds
