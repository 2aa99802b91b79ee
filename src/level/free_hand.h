#pragma once
// Ball in hand: the player picks the resting ball up and puts it down elsewhere,
// within a reach of where it was picked up and only on a surface the ball may stand
// on, while a camera from above looks on. The mode starts with ToggleFreeHand() and
// ends when the press that carried the ball is released.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace eng {
class OrbitCamera;
class VirtualCamera;
class Rigidbody;
}  // namespace eng

namespace golf {

class PlayerController;

class FreeHand : public eng::Component {
 public:
  // Scene references and tuning.
  eng::Ref<eng::VirtualCamera> _playerCam;
  eng::Ref<eng::OrbitCamera> _freeHandCam;
  eng::Ref<PlayerController> _playerController;
  eng::Ref<eng::GameObject> _fakeBall;  // marks where the ball was picked up
  eng::Ref<eng::GameObject> _hint;      // shown while the mode is on
  int _levelLayer = ~0;                 // surfaces the placing ray looks for
  float _ballRadius = 0.2f;
  float _maxDistance = 3.f;  // reach from the pick-up point, world units
  std::vector<std::string> _walkableTags{"Ground"};
  // The ball is not put down over the cup (or so close that it hangs over it).
  eng::Ref<eng::GameObject> _hole;  // the cup's "Pot Area"; found by tag when unset
  float _holeClearance = 0.6f;
  eng::Event<> _onFreeHandEnd;

  // Run-time state.
  float _camHeight = 0.f;       // the free-hand camera's height over the ball
  bool _freeHand = false;       // the mode is on
  bool _holding = false;        // a press on the ball is carrying it
  float carriedDistance = 0.f;  // how far (across) the ball is from where it was picked up

  void Start() override;
  void LateUpdate() override;
  void OnPointerDown(const eng::PointerEventData& e) override;
  void OnDrag(const eng::PointerEventData& e) override;
  void OnPointerUp(const eng::PointerEventData& e) override;

  // Enters ball-in-hand mode (nothing when it is already on).
  void ToggleFreeHand();
  // Carries the ball towards the point under the pointer (screen pixels).
  void PlaceUnder(eng::Vec2 screenPoint);
  // Puts the ball down where it is and ends the mode.
  void Release();

  // Where a ball picked up at `anchor` may be carried towards `wanted`: the same
  // point when within `reach`, otherwise the point at `reach` on the way to it.
  static eng::Vec3 WithinReach(const eng::Vec3& anchor, const eng::Vec3& wanted, float reach);

 private:
  eng::Rigidbody* body() const;
  bool IsWalkable(const eng::GameObject& surface) const;
  // Whether a ball at `spot` touches nothing but surfaces it may stand on (not
  // half inside a rail or a block).
  bool Fits(const eng::Vec3& spot) const;
  bool ClearOfHole(const eng::Vec3& spot) const;

  eng::Vec3 lastStand_{0};  // the last place the ball was put down on
  bool hanging_ = false;    // held over open space
};

}  // namespace golf
