/*
 * The manager creates the opponent's ball as its own child, so Init must come before Begin, which
 * looks for controllers among the children. On the ball a coroutine loops: wait for sleep, wait
 * the shot delay, strike, wait for sleep again, report the stroke. Beside it, Update redraws the
 * delay and brings back a fallen ball, while the collision callbacks switch the rigidbody between
 * normal and slide tuning and detect holing, which ends the coroutine. The controller reads its
 * tuning through AiManager::Instance. The codecs at the end turn ranges and presets into JSON and
 * back.
 */
#include "opponent/ai_manager.h"

#include <algorithm>
#include <cmath>

#include "ball/holing.h"
#include "level/game_names.h"
#include "opponent/pvp_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "store/kit.h"
#include "store/so_reference.h"
#include "store/trail.h"

namespace golf {

namespace {

constexpr const char* kLog = "opponent";
constexpr float kFallHeight = -10.f;
// Strike treats a horizontal vector no longer than this as having no direction, which gives a zero
// impulse instead of a division by almost nothing.
constexpr float kDirectionEpsilon = 1e-5f;
constexpr float kLeaveCupDelay = 0.6f;

eng::ResetHook resetInstance{"AiManager", [] { AiManager::Instance.reset(); }};

eng::TypeRegistration<AiManager> managerReg("AiManager", [](auto& t) {
  t.Field("_aiOpponent", &AiManager::_aiOpponent)
      .Field("HitVfx", &AiManager::HitVfx)
      .Field("MaxForce", &AiManager::MaxForce)
      .Field("MaxDistance", &AiManager::MaxDistance)
      .Field("NodeCheckRadius", &AiManager::NodeCheckRadius)
      .Field("DragNormal", &AiManager::DragNormal)
      .Field("DragSlide", &AiManager::DragSlide)
      .Field("AngularDragNormal", &AiManager::AngularDragNormal)
      .Field("AngularDragSlide", &AiManager::AngularDragSlide)
      .Field("SleepThresholdNormal", &AiManager::SleepThresholdNormal)
      .Field("SleepThresholdSlide", &AiManager::SleepThresholdSlide)
      .Field("MaxAngularVelocityNormal", &AiManager::MaxAngularVelocityNormal)
      .Field("MaxAngularVelocitySlide", &AiManager::MaxAngularVelocitySlide)
      .Field("_difficultyPresets", &AiManager::_difficultyPresets);
  t.Method("Init", &AiManager::Init);
  t.Method("Begin", &AiManager::Begin);
  t.Method("End", &AiManager::End);
});

eng::TypeRegistration<AiController> controllerReg("AiController", [](auto& t) {
  t.Field("_pot", &AiController::_pot)
      .Field("strokes", &AiController::strokes)
      .Field("_respawnPos", &AiController::_respawnPos)
      .Field("_direction", &AiController::_direction)
      .Field("_difficultyPreset", &AiController::_difficultyPreset)
      .Field("_waitTillShot", &AiController::_waitTillShot);
  t.Method("Begin", &AiController::Begin);
  t.Method("End", &AiController::End);
});

}  // namespace

float FloatRange::Random() const { return eng::Random::Range(Min, Max); }

// The angle becomes radians, and the input's y is dropped. Turning (0, 0, 1) by 90 degrees gives c
// = 0, s = 1 and so (1, 0, 0).
eng::Vec3 TurnAboutVertical(const eng::Vec3& d, float degrees) {
  const float a = degrees * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  // Clockwise from above with y up: +z turns towards +x.
  return {d.x * c + d.z * s, 0.f, -d.x * s + d.z * c};
}

float WeightFraction(AiWeight weight, float distance, float maxDistance) {
  switch (weight) {
    case AiWeight::Auto:
      // Not clamped: at a maxDistance of 10, a link 5 away gives 0.5 and one 15 away 1.5, more
      // than the full strike.
      return maxDistance > 0 ? distance / maxDistance : 1.f;
    case AiWeight::Min:
      return 0.2f;
    case AiWeight::Low:
      return 0.4f;
    case AiWeight::Mid:
      return 0.6f;
    case AiWeight::High:
      return 0.8f;
    case AiWeight::Max:
      return 1.f;
  }
  // Only a value outside the enumerators gets here; Strike takes the negative result as a sign to
  // apply no impulse.
  return -1.f;
}

// ---- the manager -----------------------------------------------------------------

void AiManager::Awake() {
  Instance = this;
  if (_difficultyPresets.empty()) {
    // Nothing to draw from: the opponent plays with a steady middle preset instead.
    eng::Log::Error(kLog, "the opponent has no difficulty presets; a default one is used");
    _difficultyPresets.push_back({{0.f, 1.f}, {-4.f, 4.f}, {0.8f, 1.6f}});
  }
}

void AiManager::OnDestroy() {
  // A newer manager may have taken the slot in its Awake; that one must stay registered.
  if (Instance.get() == this) Instance.reset();
}

AiDifficulty AiManager::DifficultyPreset() const {
  if (_difficultyPresets.empty()) return {};
  // The integer draw leaves out its upper bound, so three presets give index 0, 1 or 2.
  return _difficultyPresets[size_t(eng::Random::Range(0, int(_difficultyPresets.size())))];
}

void AiManager::Init() {
  eng::GameObject* spot = eng::GameObject::Find(objects::kEnemyPosition);
  if (!spot) {
    eng::Log::Error(kLog, "the course has no \"", objects::kEnemyPosition,
                    "\"; the opponent stays out");
    return;
  }
  try {
    eng::Resources::Instantiate(_aiOpponent.path, spot->transform().position(),
                                eng::quat::Identity(), &transform());
  } catch (const eng::TemplateError& e) {
    eng::Log::Error(kLog, "cannot create the opponent: ", e.what());
  }
}

void AiManager::Begin() {
  for (AiController* c : gameObject().GetComponentsInChildren<AiController>()) c->Begin();
}

void AiManager::End() {
  for (AiController* c : gameObject().GetComponentsInChildren<AiController>(true)) c->End();
}

// ---- the opponent's ball ---------------------------------------------------------

void AiController::Awake() {
  // The order matters: NormalSettings needs the rigidbody, and the first delay is drawn from the
  // preset chosen just before it.
  _rigidbody = GetComponent<eng::Rigidbody>();
  NormalSettings();
  if (AiManager* m = AiManager::Instance.get()) _difficultyPreset = m->DifficultyPreset();
  _waitTillShot = _difficultyPreset.ShotDelay.Random();
  Dress();
}

void AiController::NormalSettings() {
  AiManager* m = AiManager::Instance.get();
  eng::Rigidbody* rb = _rigidbody.get();
  if (!m || !rb) return;
  rb->SetDrag(m->DragNormal);
  rb->SetAngularDrag(m->AngularDragNormal);
  rb->SetSleepThreshold(m->SleepThresholdNormal);
  rb->SetMaxAngularVelocity(m->MaxAngularVelocityNormal);
}

// With the default tuning drag falls from 0.8 to 0.1 and the sleep threshold from 0.05 to 0.005,
// so the ball runs on longer. This lasts until a collision with a wall, obstacle, fan or ground
// restores the normal values.
void AiController::SlideSettings() {
  AiManager* m = AiManager::Instance.get();
  eng::Rigidbody* rb = _rigidbody.get();
  if (!m || !rb) return;
  rb->SetDrag(m->DragSlide);
  rb->SetAngularDrag(m->AngularDragSlide);
  rb->SetSleepThreshold(m->SleepThresholdSlide);
  rb->SetMaxAngularVelocity(m->MaxAngularVelocitySlide);
}

// A kit's ball colours and a trail drawn from the catalogue, so the opponent looks
// like another player.
void AiController::Dress() {
  SO_Reference* catalogue = SO_Reference::instance.get();
  if (!catalogue) return;
  if (!catalogue->kits.empty()) {
    const auto& kit = catalogue->kits[size_t(eng::Random::Range(0, int(catalogue->kits.size())))];
    auto* model = GetComponentInChildren<eng::MeshRenderer>();
    if (kit && kit->ballMaterial && model) model->SetSharedMaterial(kit->ballMaterial);
  }
  if (catalogue->trails.empty()) {
    eng::Log::Warning(kLog, "the catalogue has no trails; the opponent plays without one");
    return;
  }
  const auto& trail =
      catalogue->trails[size_t(eng::Random::Range(0, int(catalogue->trails.size())))];
  if (!trail || trail->Prefab().empty()) return;
  try {
    eng::Resources::Instantiate(trail->Prefab().path, &transform());
  } catch (const eng::TemplateError& e) {
    eng::Log::Warning(kLog, "the opponent's trail cannot be made: ", e.what());
  }
}

bool AiController::Asleep() const {
  const eng::Rigidbody* rb = _rigidbody.get();
  // Without a rigidbody the ball counts as asleep, so the waits in Play end instead of hanging.
  return !rb || rb->IsSleeping();
}

float AiController::ShotForce() const {
  const float max = AiManager::Instance ? AiManager::Instance->MaxForce : 0.f;
  const float d = _difficultyPreset.ForceDeviation.Random();
  // The deviation gets an even chance of either sign. A force of 10 with a deviation of 0.7
  // becomes 9.3 or 10.7.
  const float s = eng::Random::Range(0, 2) == 0 ? -1.f : 1.f;
  return max + d * s;
}

void AiController::Begin() {
  if (_pot) return;
  _playRoutine = StartCoroutine(Play());
}

void AiController::End() { gameObject().SetActive(false); }

eng::Routine AiController::Play() {
  for (;;) {
    co_await eng::WaitUntil{[this] { return Asleep(); }};
    // Taken at rest before the strike, as Update puts a fallen ball back here.
    _respawnPos = transform().position();
    co_await eng::WaitForSeconds{_waitTillShot};
    // Raised only after the wait has used the delay, so Update draws a new one for the next turn.
    _isWaitTillShotUsed = true;
    // The ball may have been knocked during the delay; the strike must still start from rest.
    co_await eng::WaitUntil{[this] { return Asleep(); }};
    Strike();
    // Strike wakes the body; the frame in between lets the impulse take effect before sleep is
    // tested again.
    co_await eng::NextFrame{};
    co_await eng::WaitUntil{[this] { return Asleep(); }};
    // When the ball is holed first, OnCollisionStay has stopped this routine and reported Pot
    // instead.
    if (PvP_Controller::Instance) PvP_Controller::Instance->ShotPlayed(false);
  }
}

void AiController::Strike() {
  AiManager* m = AiManager::Instance.get();
  eng::Rigidbody* rb = _rigidbody.get();
  if (!m || !rb) return;
  ++strokes;
  const eng::Vec3 ball = transform().position();
  _nearbyNodes.clear();
  // Nodes are trigger spheres and generated ones sit on layer 2, so the query has to take in
  // triggers and all layers.
  _colliders = eng::Physics::OverlapSphere(ball, m->NodeCheckRadius, eng::Physics::AllLayers,
                                           eng::QueryTriggerInteraction::Collide);
  for (eng::Collider* c : _colliders)
    if (auto* node = c->gameObject().GetComponent<AiNode>()) _nearbyNodes.push_back(node);

  const float force = ShotForce();
  rb->WakeUp();
  if (_nearbyNodes.empty()) {
    // Lost: a random way along the ground at a middle strength.
    float x = 0, y = 0;
    // Points outside the unit circle are drawn again, since normalising points from the whole
    // square would favour the diagonals. (0.9, 0.8) has a squared length of 1.45 and is rejected;
    // (0.3, 0.4) has 0.25 and becomes the direction (0.6, 0, 0.8).
    do {
      x = eng::Random::Range(-1.f, 1.f);
      y = eng::Random::Range(-1.f, 1.f);
    } while (x * x + y * y > 1.f);
    _randomDir = {x, y};
    const float len = std::sqrt(x * x + y * y);
    _direction = len > kDirectionEpsilon ? eng::Vec3(x / len, 0, y / len) : eng::Vec3(0);
    rb->AddForce(_direction * force * 0.6f, eng::ForceMode::Impulse);
    return;
  }
  _distances.clear();
  for (AiNode* n : _nearbyNodes)
    _distances.push_back(eng::Distance(ball, n->transform().position()));
  const size_t nearest =
      size_t(std::min_element(_distances.begin(), _distances.end()) - _distances.begin());
  // A node without links answers with itself, so the ball is then struck towards that nearest
  // node.
  _target = _nearbyNodes[nearest]->Target();
  AiNode* goal = _target.TargetNode.get();
  // An empty link makes the ball its own goal, which leaves a zero direction and no impulse.
  const eng::Vec3 goalPos = goal ? goal->transform().position() : ball;
  eng::Vec3 flat = goalPos - ball;
  // The direction is horizontal, while the distance used for the weight below still includes
  // height.
  flat.y = 0;
  const float len = eng::Magnitude(flat);
  eng::Vec3 dir = len > kDirectionEpsilon ? flat / len : eng::Vec3(0);
  _direction = TurnAboutVertical(dir, _difficultyPreset.AngleDeviation.Random());
  const float fraction =
      WeightFraction(_target.Weight, eng::Distance(ball, goalPos), m->MaxDistance);
  if (fraction < 0) return;
  // An Auto link 7 away with MaxDistance 10 and a force of 9.5 gives an impulse of 0.7 * 9.5 =
  // 6.65.
  rb->AddForce(_direction * fraction * force, eng::ForceMode::Impulse);
}

void AiController::Update() {
  if (_isWaitTillShotUsed) {
    _waitTillShot = _difficultyPreset.ShotDelay.Random();
    _isWaitTillShotUsed = false;
  }
  if (transform().position().y < kFallHeight) {
    // Back to where the stroke was played from; the stroke still counts.
    if (eng::Rigidbody* rb = _rigidbody.get()) {
      rb->SetPosition(_respawnPos);
      // Clearing both velocities keeps the speed of the fall from carrying on at the respawn
      // point.
      rb->SetVelocity(eng::Vec3(0));
      rb->SetAngularVelocity(eng::Vec3(0));
    }
    transform().SetPosition(_respawnPos);
  }
}

void AiController::OnCollisionEnter(const eng::Collision& c) {
  if (c.CompareTag(tags::kWall) || c.CompareTag(tags::kObstacle) || c.CompareTag(tags::kFan) ||
      c.CompareTag(tags::kGround)) {
    NormalSettings();
    AiManager* m = AiManager::Instance.get();
    if (m && !m->HitVfx.empty() && c.contactCount() > 0) {
      try {
        eng::Resources::Instantiate(m->HitVfx.path, c.GetContact(0).point, eng::quat::Identity());
      } catch (const eng::TemplateError& e) {
        eng::Log::Warning(kLog, "no hit effect: ", e.what());
      }
    }
  }
  if (c.CompareTag(tags::kSpiral) || c.CompareTag(tags::kPipe)) SlideSettings();
  // Holing is tested on the first contact too, not just while contact lasts.
  OnCollisionStay(c);
}

void AiController::OnCollisionStay(const eng::Collision& c) {
  if (!c.CompareTag(tags::kHole) || !c.gameObject) return;
  const eng::Rigidbody* rb = _rigidbody.get();
  if (!rb) return;
  if (!holing::IsHoled(transform().position().y, c.gameObject->transform().position().y,
                       eng::Magnitude(rb->velocity()), _pot))
    return;
  _pot = true;
  StopCoroutine(_playRoutine);
  if (PvP_Controller::Instance) PvP_Controller::Instance->Pot(false);
  // The holed ball leaves the cup once it has dropped in, so it cannot hold the
  // player's ball up on top of it.
  Invoke(
      [self = eng::Ref<AiController>(this)] {
        // The ball may be destroyed during the delay, so the reference is tested first.
        if (self) self->gameObject().SetActive(false);
      },
      kLeaveCupDelay);
}

}  // namespace golf

namespace eng {

// Takes [0.8, 1.6] or an object with Min and Max; in an object a missing key leaves the value
// already held.
void FieldCodec<golf::FloatRange>::Read(const Json& j, golf::FloatRange& v, const RefContext* ctx) {
  if (j.is_array() && j.size() == 2) {
    FieldCodec<float>::Read(j[0], v.Min, ctx);
    FieldCodec<float>::Read(j[1], v.Max, ctx);
  } else if (j.is_object()) {
    if (j.contains("Min")) FieldCodec<float>::Read(j["Min"], v.Min, ctx);
    if (j.contains("Max")) FieldCodec<float>::Read(j["Max"], v.Max, ctx);
  } else {
    throw FieldError("expected [min, max]", j);
  }
  // Checked after both forms, so an object giving only a Min of 1 over a held Max of 0 is refused
  // as well. Equal ends pass.
  if (v.Max < v.Min) throw FieldError("the range's max is below its min", j);
}

Json FieldCodec<golf::AiDifficulty>::Write(const golf::AiDifficulty& v, const RefContext* ctx) {
  return Json{{"ForceDeviation", FieldCodec<golf::FloatRange>::Write(v.ForceDeviation, ctx)},
              {"AngleDeviation", FieldCodec<golf::FloatRange>::Write(v.AngleDeviation, ctx)},
              {"ShotDelay", FieldCodec<golf::FloatRange>::Write(v.ShotDelay, ctx)}};
}

void FieldCodec<golf::AiDifficulty>::Read(const Json& j, golf::AiDifficulty& v,
                                          const RefContext* ctx) {
  if (!j.is_object()) throw FieldError("expected a difficulty preset", j);
  if (j.contains("ForceDeviation"))
    FieldCodec<golf::FloatRange>::Read(j["ForceDeviation"], v.ForceDeviation, ctx);
  if (j.contains("AngleDeviation"))
    FieldCodec<golf::FloatRange>::Read(j["AngleDeviation"], v.AngleDeviation, ctx);
  if (j.contains("ShotDelay")) FieldCodec<golf::FloatRange>::Read(j["ShotDelay"], v.ShotDelay, ctx);
}

}  // namespace eng
