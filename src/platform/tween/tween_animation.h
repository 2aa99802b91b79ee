#pragma once
// A tween authored on an object in a scene or template: what it animates, to
// where, how long, on which curve, and whether it plays by itself. Game code plays
// it directly or by its id:
//
//   popAnimation->PlayForward();
//   eng::TweenAnimation::RestartById("fade", row);    // the tweens with id "fade" on row
//   eng::TweenAnimation::PlayForwardById("5");       // every active one with id "5"
//
// The start values are taken when the tween is first needed (its Start, or the first
// play call), so playing backwards or rewinding before it ever played leaves the
// object where it is. autoKill releases the tween once it has finished forwards; a
// later play call builds it again from the object's present values.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace eng {

enum class TweenAnimationType {
  Move,       // world position to endValueV3
  LocalMove,  // local position to endValueV3
  Rotate,     // world Euler angles to endValueV3
  LocalRotate,
  Scale,          // local scale to endValueV3
  Fade,           // canvas group alpha, else colour alpha, to endValueFloat
  Color,          // colour to endValueColor
  PunchPosition,  // shake by endValueV3 and settle back
  PunchRotation,
  PunchScale,
  AnchorPos,  // interface anchored position to (endValueV3.x, endValueV3.y)
  Jump,       // world position to endValueV3 in numJumps hops of jumpPower
};

class TweenAnimation : public Component {
 public:
  std::string id;
  TweenAnimationType animationType = TweenAnimationType::Move;
  Ref<GameObject> target;  // none: this object
  float duration = 1.f;
  float delay = 0.f;
  Ease easeType = Ease::OutQuad;
  int loops = 1;  // -1 forever
  LoopType loopType = LoopType::Restart;
  bool autoPlay = true;
  bool autoKill = false;
  bool isRelative = false;
  bool isFrom = false;
  bool ignoreTimeScale = false;
  Vec3 endValueV3{0};
  float endValueFloat = 0.f;
  eng::Color endValueColor = eng::Color::White();
  float jumpPower = 1.f;
  int numJumps = 1;
  int vibrato = 10;
  float elasticity = 1.f;

  Event<> onStart;
  Event<> onComplete;
  Event<> onRewind;

  void Start() override;
  void OnDestroy() override;

  void Play();
  void Pause();
  void PlayForward();
  void PlayBackwards();
  void Rewind();
  void Restart();
  void Complete();
  void Kill();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  bool IsComplete() const { return tween_.IsComplete(); }
  TweenHandle& tween() { return Ensure(); }

  // The same, for the tweens with this id on this object and below it.
  void PlayForwardByIdHere(const std::string& tweenId) { PlayForwardById(tweenId, &gameObject()); }
  void PlayBackwardsByIdHere(const std::string& tweenId) {
    PlayBackwardsById(tweenId, &gameObject());
  }
  void RestartByIdHere(const std::string& tweenId) { RestartById(tweenId, &gameObject()); }
  void RewindByIdHere(const std::string& tweenId) { RewindById(tweenId, &gameObject()); }

  // By id over an object and its children, or over every active object when root
  // is null. The number of tween components reached.
  static int PlayById(std::string_view id, GameObject* root = nullptr);
  static int PlayForwardById(std::string_view id, GameObject* root = nullptr);
  static int PlayBackwardsById(std::string_view id, GameObject* root = nullptr);
  static int RestartById(std::string_view id, GameObject* root = nullptr);
  static int RewindById(std::string_view id, GameObject* root = nullptr);
  static int CompleteById(std::string_view id, GameObject* root = nullptr);

 private:
  TweenHandle& Ensure();
  GameObject& Target() const;
  template <class Fn>
  static int ForId(std::string_view id, GameObject* root, Fn&& fn);

  TweenHandle tween_;
};

}  // namespace eng
