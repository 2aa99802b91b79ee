#pragma once
// The computer opponent of a match. AiManager holds the opponent's tuning and creates,
// starts and stops it; AiController is the behaviour on the opponent's ball: after
// every stop it waits a short random time, takes the web node nearest the ball, asks
// it for a link and strikes towards the linked node, spoilt by the random errors of
// its difficulty preset. Every finished stroke and the holing go to the match referee.

#include <vector>

#include "opponent/ai_web.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace eng {
class Rigidbody;
class Collider;
}  // namespace eng

namespace golf {

struct FloatRange {
  float Min = 0.f;
  float Max = 0.f;
  // Uniform in [Min, Max], both ends included.
  float Random() const;
};

// One difficulty preset: how far the opponent's strikes stray.
struct AiDifficulty {
  FloatRange ForceDeviation;  // added to or taken from the full strike
  FloatRange AngleDeviation;  // degrees about the vertical
  FloatRange ShotDelay;       // seconds between coming to rest and striking
};

class AiManager : public eng::Component {
 public:
  static inline eng::Ref<AiManager> Instance;

  eng::TemplateRef _aiOpponent;  // the opponent's ball
  eng::TemplateRef HitVfx;       // burst where the ball hits something hard
  float MaxForce = 10.f;
  float MaxDistance = 10.f;  // an Auto link this far away gets exactly the full strike
  float NodeCheckRadius = 3.f;
  float DragNormal = 0.8f, DragSlide = 0.1f;
  float AngularDragNormal = 1.5f, AngularDragSlide = 0.1f;
  float SleepThresholdNormal = 0.05f, SleepThresholdSlide = 0.005f;
  float MaxAngularVelocityNormal = 500.f, MaxAngularVelocitySlide = 500.f;
  std::vector<AiDifficulty> _difficultyPresets;

  void Awake() override;
  void OnDestroy() override;

  // A preset drawn uniformly from the presets on every read; the load refuses an empty
  // list, so there is always one.
  AiDifficulty DifficultyPreset() const;

  // Creates the opponent's ball at "Enemy Position".
  void Init();
  // Starts every opponent under the manager.
  void Begin();
  // Stops every opponent (their objects are deactivated).
  void End();
};

class AiController : public eng::Component {
 public:
  bool _pot = false;
  AiTarget _target;
  eng::Vec2 _randomDir{0};
  eng::Vec3 _direction{0};
  std::vector<float> _distances;
  eng::Vec3 _respawnPos{0};
  eng::Ref<eng::Rigidbody> _rigidbody;
  std::vector<eng::Collider*> _colliders;
  eng::CoroutineHandle _playRoutine;
  bool _isWaitTillShotUsed = false;
  float _waitTillShot = 0.f;  // seconds of the current shot delay
  AiDifficulty _difficultyPreset;
  std::vector<AiNode*> _nearbyNodes;
  int strokes = 0;  // strikes made, for probes and tests

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& c) override;
  void OnCollisionStay(const eng::Collision& c) override;

  // The full strike spoilt by the preset's force error.
  float ShotForce() const;

  void Begin();
  void End();
  eng::Routine Play();
  // One strike from where the ball rests (public for tests).
  void Strike();

 private:
  void NormalSettings();
  void SlideSettings();
  void Dress();
  bool Asleep() const;
};

// Turns a horizontal direction about the vertical axis: a positive angle turns it
// clockwise seen from above (+z towards +x).
eng::Vec3 TurnAboutVertical(const eng::Vec3& direction, float degrees);
// The impulse fraction of a link's weight (Auto by distance over maxDistance); negative
// for a weight outside the known values.
float WeightFraction(AiWeight weight, float distance, float maxDistance);

}  // namespace golf

namespace eng {
template <>
struct FieldCodec<golf::FloatRange> {
  static constexpr bool kIsReference = false;
  static Json Write(const golf::FloatRange& v, const RefContext*) {
    return Json::array({v.Min, v.Max});
  }
  static void Read(const Json& j, golf::FloatRange& v, const RefContext* ctx);
};
template <>
struct FieldCodec<golf::AiDifficulty> {
  static constexpr bool kIsReference = false;
  static Json Write(const golf::AiDifficulty& v, const RefContext* ctx);
  static void Read(const Json& j, golf::AiDifficulty& v, const RefContext* ctx);
};
}  // namespace eng
