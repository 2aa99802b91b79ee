#pragma once
// The mini-game courses the schedule puts between normal levels: one shot, and the
// targets the ball reaches multiply a base reward that is paid whatever happens.
//
// `MiniGame` sits once on each mini-game course and waits for the shot to be played
// and the ball to settle (or a target to decide), then hands the coins to the level
// controller's mini-game win. The targets point at it and decide once each; only the
// first decision of the course counts:
//   MiniGameLuckyShot  three rings round its position, on a trigger sphere: the ring
//                      the resting ball lies in gives its multiplier
//   MiniGamePot        a cup with a solid bottom: holed slowly enough, its multiplier
//   MiniGameTrigger    a zone on a trigger box: the ball at rest inside it
// The ball is recognised by the tag "Player".

#include <optional>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Rigidbody;
}

namespace golf {

class MiniGame : public eng::Component {
 public:
  int _reward = 50;     // base coins
  int _multiplier = 1;  // set by the first target that decides
  bool _concluded = false;

  void Start() override;

  // The first call decides the multiplier; later ones change nothing.
  void Conclude(int multiplier);
  // The coins the course pays as it stands.
  int Reward() const { return _reward * _multiplier; }
  // The multiplier of the last mini-game paid (the win panel shows it after the course
  // is gone); 0 before any.
  static inline int lastMultiplier = 0;
  bool paid() const { return paid_; }

 private:
  eng::Routine WaitForTheShot();
  bool ShotPlayed() const;
  bool BallAtRest() const;
  bool paid_ = false;
};

// Which ring of three holds a ball at `distance` from their centre: the inner ring
// first, a ball exactly on a radius counts as inside it. No value outside them all.
std::optional<int> RingMultiplier(float distance, int radiusSmall, int radiusMedium,
                                  int radiusLarge, int multiplierSmall, int multiplierMedium,
                                  int multiplierLarge);

class MiniGameLuckyShot : public eng::Component {
 public:
  eng::Ref<MiniGame> _miniGame;
  int _multiplierSmall = 5, _multiplierMedium = 3, _multiplierLarge = 2;
  int _radiusSmall = 1, _radiusMedium = 2, _radiusLarge = 3;  // world units
  bool _hasTriggered = false;

  void OnTriggerStay(eng::Collider& other) override;
};

class MiniGamePot : public eng::Component {
 public:
  eng::Ref<MiniGame> _miniGame;
  int _multiplier = 2;
  bool _hasPot = false;

  void OnCollisionEnter(const eng::Collision& c) override { Check(c); }
  void OnCollisionStay(const eng::Collision& c) override { Check(c); }

 private:
  void Check(const eng::Collision& c);
};

class MiniGameTrigger : public eng::Component {
 public:
  eng::Ref<MiniGame> _miniGame;
  int _multiplier = 2;
  bool _hasTriggered = false;

  void OnTriggerStay(eng::Collider& other) override;
};

}  // namespace golf
