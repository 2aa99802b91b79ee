#include "level/free_hand.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "ball/player_controller.h"
#include "level/game_names.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace golf {

using eng::Vec2;
using eng::Vec3;

namespace {
constexpr const char* kLog = "ball in hand";
constexpr const char* kOrbitAxis = "Mouse X";
}  // namespace

void FreeHand::Start() {
  if (!_playerController) _playerController = GetComponent<PlayerController>();
  if (_freeHandCam) _camHeight = _freeHandCam->OrbitAt(_freeHandCam->verticalValue()).height;
  if (!_hole) _hole = eng::GameObject::FindWithTag(tags::kPotArea);
  if (_fakeBall && !_freeHand) _fakeBall->SetActive(false);
  if (_hint && !_freeHand) _hint->SetActive(false);
}

eng::Rigidbody* FreeHand::body() const { return GetComponent<eng::Rigidbody>(); }

Vec3 FreeHand::WithinReach(const Vec3& anchor, const Vec3& wanted, float reach) {
  const Vec3 d = wanted - anchor;
  const float length = eng::Magnitude(d);
  if (length <= reach || length <= 0.f) return wanted;
  return anchor + d * (std::max(reach, 0.f) / length);
}

bool FreeHand::IsWalkable(const eng::GameObject& surface) const {
  return std::any_of(_walkableTags.begin(), _walkableTags.end(),
                     [&](const std::string& tag) { return surface.CompareTag(tag); });
}

bool FreeHand::Fits(const Vec3& spot) const {
  // A little smaller than the ball, so the floor it stands on does not count.
  for (eng::Collider* c : eng::Physics::OverlapSphere(spot, _ballRadius * 0.9f, _levelLayer,
                                                      eng::QueryTriggerInteraction::Ignore))
    if (c && !IsWalkable(c->gameObject())) return false;
  return true;
}

bool FreeHand::ClearOfHole(const Vec3& spot) const {
  if (!_hole) return true;
  const Vec3 d = spot - _hole->transform().position();
  return eng::Magnitude(Vec3(d.x, 0, d.z)) >= _holeClearance;
}

void FreeHand::ToggleFreeHand() {
  if (_freeHand) return;
  _freeHand = true;
  _holding = false;
  hanging_ = false;
  lastStand_ = transform().position();
  // The camera from above takes over; the player's camera stays where it was.
  if (_freeHandCam) {
    _freeHandCam->gameObject().SetActive(true);
    _freeHandCam->SetHeading(_playerCam ? _playerCam->transform().eulerAngles().y : 0.f);
    _freeHandCam->xAxis.inputAxisName = kOrbitAxis;
  }
  if (auto* orbit = dynamic_cast<eng::OrbitCamera*>(_playerCam.get())) orbit->inputEnabled = false;
  if (_playerCam) _playerCam->SetPriority(0);
  if (_freeHandCam) _freeHandCam->SetPriority(1);
  if (_playerController) _playerController->ToggleFreeHand(true);
  if (eng::Rigidbody* rb = body()) {
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
    rb->SetIsKinematic(true);
  }
  if (_fakeBall) {
    _fakeBall->transform().SetPosition(transform().position());
    _fakeBall->SetActive(true);
  }
  if (_hint) _hint->SetActive(true);
}

void FreeHand::OnPointerDown(const eng::PointerEventData&) {
  if (!_freeHand) return;
  _holding = true;
  // The camera holds still while the ball is carried.
  if (_freeHandCam) _freeHandCam->xAxis.inputAxisName.clear();
}

void FreeHand::OnDrag(const eng::PointerEventData& e) {
  if (_freeHand && _holding) PlaceUnder(e.position);
}

void FreeHand::OnPointerUp(const eng::PointerEventData&) {
  if (_freeHand && _holding) Release();
}

void FreeHand::PlaceUnder(Vec2 screenPoint) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam || !_fakeBall) return;
  const Vec3 anchor = _fakeBall->transform().position();
  const Vec3 up(0, _ballRadius, 0);
  // The point under the pointer on the floor the ball was picked up from; a ray that
  // never comes down to it (a level view) takes the camera's height as its depth.
  const eng::Ray ray = cam->ScreenPointToRay(screenPoint);
  Vec3 pointed = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, _camHeight});
  const float floor = anchor.y - _ballRadius;
  if (ray.direction.y < -1e-4f) {
    const float along = (floor - ray.origin.y) / ray.direction.y;
    if (along > 0.f) pointed = ray.GetPoint(along);
  }
  const Vec3 target = WithinReach(anchor - up, pointed, _maxDistance);

  const Vec3 from = cam->transform().position();
  const Vec3 towards = target - from;
  const float length = eng::Magnitude(towards);
  const Vec3 direction = length > 1e-5f ? towards / length : Vec3(0);
  eng::RaycastHit hit;
  if (eng::Physics::Raycast(from, direction, &hit, eng::kInfinity, _levelLayer,
                            eng::QueryTriggerInteraction::Ignore)) {
    // Walls, blocks and the cup refuse the ball: it stays where it was last put. So
    // does a floor that the ray meets beyond the reach (lower ground behind a slope),
    // and the cup's own rim and bottom: the ball is not dropped into the hole.
    const Vec3 spot = hit.point + up;
    const Vec3 flat(spot.x - anchor.x, 0, spot.z - anchor.z);
    const bool inReach = eng::Magnitude(flat) <= _maxDistance + 0.01f;
    if (hit.gameObject() && IsWalkable(*hit.gameObject()) && inReach && Fits(spot) &&
        ClearOfHole(spot)) {
      lastStand_ = spot;
      transform().SetPosition(lastStand_);
      hanging_ = false;
    }
    return;
  }
  // Over open space the ball hangs at the point while it is held.
  transform().SetPosition(target + up);
  hanging_ = true;
}

void FreeHand::LateUpdate() {
  if (!_freeHand || !_fakeBall) return;
  const Vec3 d = transform().position() - _fakeBall->transform().position();
  carriedDistance = eng::Magnitude(Vec3(d.x, 0, d.z));
}

void FreeHand::Release() {
  _holding = false;
  // Let go over open space, the ball goes back to the last place it could stand on
  // rather than dropping through the scenery.
  if (hanging_) transform().SetPosition(lastStand_);
  hanging_ = false;
  if (_fakeBall) {
    const Vec3 d = transform().position() - _fakeBall->transform().position();
    carriedDistance = eng::Magnitude(Vec3(d.x, 0, d.z));
  }
  if (_playerController) _playerController->ToggleFreeHand(false);
  if (eng::Rigidbody* rb = body()) {
    rb->SetIsKinematic(false);
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
    rb->WakeUp();
  }
  if (_freeHandCam) _freeHandCam->SetPriority(0);
  if (_playerCam) _playerCam->SetPriority(1);
  if (auto* orbit = dynamic_cast<eng::OrbitCamera*>(_playerCam.get())) orbit->inputEnabled = true;
  _freeHand = false;
  if (_fakeBall) _fakeBall->SetActive(false);
  if (_hint) _hint->SetActive(false);
  if (auto* sound = GetComponent<AudioManager>()) sound->PlayFallSound(0.6f);
  if (_freeHandCam) _freeHandCam->xAxis.inputAxisName = kOrbitAxis;
  eng::Log::Info(kLog, "the ball is put down at ", transform().position().x, ", ",
                 transform().position().y, ", ", transform().position().z);
  _onFreeHandEnd.Invoke();
}

namespace {
eng::TypeRegistration<FreeHand> g_reg("FreeHand", [](auto& t) {
  t.Field("_playerCam", &FreeHand::_playerCam);
  t.Field("_freeHandCam", &FreeHand::_freeHandCam);
  t.Field("_playerController", &FreeHand::_playerController);
  t.Field("_fakeBall", &FreeHand::_fakeBall);
  t.Field("_hint", &FreeHand::_hint);
  t.Field("_levelLayer", &FreeHand::_levelLayer);
  t.Field("_ballRadius", &FreeHand::_ballRadius);
  t.Field("_maxDistance", &FreeHand::_maxDistance);
  t.Field("_walkableTags", &FreeHand::_walkableTags);
  t.Field("_hole", &FreeHand::_hole);
  t.Field("_holeClearance", &FreeHand::_holeClearance);
  // Run-time state, for probes.
  t.Field("_camHeight", &FreeHand::_camHeight);
  t.Field("_freeHand", &FreeHand::_freeHand);
  t.Field("_holding", &FreeHand::_holding);
  t.Field("carriedDistance", &FreeHand::carriedDistance);
  t.Method("ToggleFreeHand", &FreeHand::ToggleFreeHand);
  t.Method("Release", &FreeHand::Release);
});
}  // namespace

}  // namespace golf
