#pragma once
// The level controller's calls into the ball's body, the lucky-shot rings, the coin
// balance, the catalogue and the progress stores, kept in one place.

#include <string>

#include "platform/core/math.h"

namespace eng {
class GameObject;
}

namespace golf::links {

// Freezes the ball for the opponent's turn (velocities saved) and restores it.
void FreezeBall(eng::GameObject* player, eng::Vec3& velocity, eng::Vec3& angularVelocity);
void ThawBall(eng::GameObject* player, const eng::Vec3& velocity, const eng::Vec3& angularVelocity);

// The x half-extent of the sphere collider on the object with that tag (0 if none).
float RingRadius(const std::string& tag);

// The coin multiplier of the catalogue kit at that index (1 when there is none).
int KitCoinMultiplier(int kitIndex);
// Adds to the balance and saves it at once.
void AddCoins(int coins);
void UnlockLevel(int modeIndex, int levelIndex);
bool IsModeUnlocked(int modeIndex);
void UnlockMode(int modeIndex);

}  // namespace golf::links
