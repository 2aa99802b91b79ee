#pragma once
// The power-ups in the game scene: the two buttons on the heads-up display's bottom
// strip with their badges and the one-time note, ball in hand on the ball with its
// camera and pick-up marker, and the wiring between them.

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace golf {

class Inventory;

struct PowerUpParts {
  eng::GameObject* strip = nullptr;   // the heads-up display's "Inventory" strip
  eng::GameObject* player = nullptr;  // the ball
  eng::GameObject* playerCamera = nullptr;
  eng::GameObject* freeHandCamera = nullptr;  // an orbit camera, inactive until used
};

// Returns the panel's Inventory (nullptr when a part is missing).
Inventory* BuildInventoryPanel(eng::Scene& scene, const PowerUpParts& parts);

}  // namespace golf
