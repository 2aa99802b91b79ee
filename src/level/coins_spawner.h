#pragma once
// The coin burst: a cloud of 2D coins that bursts from a point on the screen, slows,
// and homes in on the coin counter, each coin clinking once as it reaches the
// counter's icon. Coins are interface images with a 2D body and a circle collider
// (Box2D); they never hit one another, only the counter icon tagged "Coin".
//
// One burst layer per scene sits above the panels (`PlaceCoinBurst`); whoever pays
// coins points it at the counter and bursts from where the payment came from:
//
//   CoinsSpawner* burst = golf::PlaceCoinBurst(counterIcon);      // when the scene is built
//   CoinsSpawner::Find()->InstantiateCoins(10, CoinsSpawner::ScreenPointOf(*pressedButton));
//
// `InstantiateCoins` takes a SCREEN point (pixels, origin bottom-left). Callers that
// hold something else convert it first: an interface element with
// `ScreenPointOf(element)`, a point of the 3D world with `ScreenPointOfWorld(point)`.
//
// Speeds are in canvas units (the 1080 x 1920 layout), so a burst looks the same on
// every screen; the physics runs in screen pixels.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics2d.h"

namespace eng {
class Canvas;
}

namespace golf {

class CoinsSpawner : public eng::Component {
 public:
  // One coin: an image with a Rigidbody2D, a CircleCollider2D and CoinPhysics.
  eng::TemplateRef coinSingle{"UI/Coin Single"};
  eng::Ref<eng::GameObject> coinParent;  // where coins are made (default: this object)
  eng::Ref<eng::GameObject> coinTarget;  // the counter icon the coins fly to
  float minCoinSpeed = 900.f;            // burst speed range, canvas units per second
  float maxCoinSpeed = 1700.f;
  // Once a coin has slowed below homingSpeed (canvas units per second) it is pushed
  // towards the target with finalCoinSpeed times its distance (per second).
  float finalCoinSpeed = 5.f;
  float homingSpeed = 260.f;
  // A coin that has not reached the counter by then (the panel closed, the counter
  // went) is taken away without a clink.
  float coinLifetime = 6.f;

  // The live coins, oldest first.
  std::vector<eng::Ref<eng::GameObject>> coins;

  void Awake() override;
  void Update() override;

  // Bursts `amount` coins (at most 50) from a screen point; nothing for 0 or less.
  void InstantiateCoins(int amount, eng::Vec2 spawnPoint);
  // Points the burst at a counter icon: tags it "Coin" and gives it a collider the
  // size of its picture when it has none.
  void AimAt(eng::GameObject* counterIcon);
  // A burst from the middle of the screen (bound to scene events and scenario steps).
  void BurstFromCentre(int amount);

  // Screen points of what callers hold.
  static eng::Vec2 ScreenPointOf(const eng::GameObject& element);
  // A point of the 3D world as the main camera sees it; the screen's centre when it
  // is behind the camera or there is no camera.
  static eng::Vec2 ScreenPointOfWorld(const eng::Vec3& world);

  int liveCoins() const { return static_cast<int>(coins.size()); }

  // The burst layer of the loaded scenes (the menu and the game scene place one each).
  static CoinsSpawner* Find();

 private:
  float CanvasScale() const;
  eng::GameObject* MakeCoin(eng::Transform& parent, eng::Vec2 screenPoint);
  std::vector<float> born_;  // spawn time of each coin, in step with `coins`
};

// One on each coin: the clink and the coin's end when it touches the counter icon.
class CoinPhysics : public eng::Component, public eng::Collision2DReceiver {
 public:
  void OnCollisionEnter2D(const eng::Collision2D& collision) override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  bool arrived() const { return arrived_; }

 private:
  void Arrive();
  bool arrived_ = false;
};

// A burst layer of its own above every panel, aimed at the counter icon (which may
// be set later with AimAt), in the icon's scene or else the active one.
CoinsSpawner* PlaceCoinBurst(eng::GameObject* counterIcon = nullptr, int sortingOrder = 60);

}  // namespace golf
