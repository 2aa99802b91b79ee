#pragma once
// The level controller's calls into the ball, the coin balance, the progress stores
// and the sound player, kept in one place.

#include <string>

#include "platform/core/math.h"

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace golf {
class PlayerController;
}

namespace golf::links {

// The ball: its shot counters (on the heads-up display) and readiness.
int HudShotsAllowed(const eng::Component* hud);
int HudShotsPlayed(const eng::Component* hud);
void AddShotsAllowed(eng::Component* hud, int shots);
bool BallShotReady(const eng::GameObject* player);
bool BallShotStarted(const eng::GameObject* player);
PlayerController* BallController(const eng::GameObject* player);

// Freezes the ball for the opponent's turn (velocities saved) and restores it.
void FreezeBall(eng::GameObject* player, eng::Vec3& velocity, eng::Vec3& angularVelocity);
void ThawBall(eng::GameObject* player, const eng::Vec3& velocity, const eng::Vec3& angularVelocity);
void SetReadyCircleVisible(eng::Component* readyCircle, bool visible);

// The x half-extent of the sphere collider on the object with that tag (0 if none).
float RingRadius(const std::string& tag);

// Coins and progress.
int KitCoinMultiplier(int kitIndex);
void AddCoins(int coins);
void UnlockLevel(int modeIndex, int levelIndex);
bool IsModeUnlocked(int modeIndex);
void UnlockMode(int modeIndex);

// Sounds of the game's sound player by operation name.
void PlaySound(eng::Component* audioManager, const std::string& operation);
void StopLoop(eng::Component* audioManager, const std::string& operation);

// The first object carrying a text element at or below `root`.
eng::GameObject* FirstTextIn(eng::GameObject* root);

}  // namespace golf::links
