#pragma once
// Tweens: a value driven from where it is to where it should be over a time, on a
// curve. Built with the static eng::Tween builders and tuned through the handle:
//
//   eng::Tween::Scale(panel.transform(), eng::Vec3(1), 0.35f)
//       .SetEase(eng::Ease::OutBack)
//       .SetDelay(0.1f)
//       .OnComplete([this] { ShowButtons(); });
//   eng::Tween::Jump(ball.transform(), target, 0.6f, 1, 0.8f).OnStart(...);
//
// Tweens advance once per frame after Update (scaled time, or real time with
// SetUpdate(true)). A tween starts after its delay: it reads its start value then
// (so a tween built now starts from wherever the object is when it begins) and
// calls OnStart. When it reaches its end it calls OnComplete and, unless auto-kill
// was switched off, is gone. A tween whose target object is destroyed ends quietly,
// without callbacks. Handles are weak: a handle to a finished tween does nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace eng {

class GameObject;
class Transform;
struct TweenCore;

enum class LoopType { Restart, Yoyo, Incremental };

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}

  // Settings (chainable).
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetUpdate(bool realTime);  // true: ignores the time scale
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
  TweenHandle& SetAutoKill(bool autoKill);
  TweenHandle& SetId(std::string id);
  // The end value is an offset from the start value.
  TweenHandle& SetRelative(bool relative = true);
  // Runs from the given value to the present one instead (applied at once).
  TweenHandle& From();
  // The tween ends quietly once this object is destroyed (builders on transforms
  // set it to the transform's object).
  TweenHandle& SetLink(GameObject* target);
  TweenHandle& OnStart(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& OnRewind(std::function<void()> fn);  // reached the start playing backwards
  TweenHandle& OnKill(std::function<void()> fn);

  // Control.
  void Play();  // resumes in the present direction
  void Pause();
  void PlayForward();
  void PlayBackwards();
  void Rewind();    // back to the start values, paused
  void Restart();   // from the start, forwards, delay included
  void Complete();  // jumps to the end (callbacks run)
  void Goto(float seconds, bool andPlay = false);
  void Kill(bool complete = false);

  bool IsActive() const;   // not killed
  bool IsPlaying() const;  // active, not paused, not finished
  bool IsComplete() const;
  bool IsBackwards() const;
  float Elapsed() const;   // position in seconds (loops included)
  float Duration() const;  // one loop
  const std::string& id() const;

  explicit operator bool() const { return IsActive(); }

 private:
  std::weak_ptr<TweenCore> core_;
};

// A way to read and write a property of an object, so tweens can drive values that
// live in other modules (an interface image's colour, a canvas group's alpha, an
// anchored position). Values travel as Vec4.
struct TweenProperty {
  std::function<Vec4()> get;
  std::function<void(const Vec4&)> set;
};
using TweenPropertyBinder = std::function<std::optional<TweenProperty>(GameObject&)>;

class Tween {
 public:
  static TweenHandle Move(Transform& t, const Vec3& to, float duration);
  static TweenHandle LocalMove(Transform& t, const Vec3& to, float duration);
  static TweenHandle Scale(Transform& t, const Vec3& to, float duration);
  static TweenHandle Scale(Transform& t, float to, float duration) {
    return Scale(t, Vec3(to), duration);
  }
  // Euler degrees; values beyond 360 spin all the way round.
  static TweenHandle Rotate(Transform& t, const Vec3& toEuler, float duration);
  static TweenHandle LocalRotate(Transform& t, const Vec3& toEuler, float duration);
  // World position to `to` in `count` hops of `height` over the straight path.
  static TweenHandle Jump(Transform& t, const Vec3& to, float height, int count, float duration);
  static TweenHandle LocalJump(Transform& t, const Vec3& to, float height, int count,
                               float duration);
  // A shake that swings around the present value and settles back on it.
  static TweenHandle PunchPosition(Transform& t, const Vec3& punch, float duration,
                                   int vibrato = 10, float elasticity = 1.f);
  static TweenHandle PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                                float elasticity = 1.f);
  static TweenHandle PunchRotation(Transform& t, const Vec3& punch, float duration,
                                   int vibrato = 10, float elasticity = 1.f);

  // Plain values through a setter. Link the tween to the object that owns what the
  // setter writes (SetLink), so it ends when that object goes.
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> set);
  static TweenHandle Value(int from, int to, float duration, std::function<void(int)> set);
  static TweenHandle Value(const Color& from, const Color& to, float duration,
                           std::function<void(const Color&)> set);
  static TweenHandle Value(const Vec3& from, const Vec3& to, float duration,
                           std::function<void(const Vec3&)> set);
  // Waits, then calls OnComplete (a timer that can be killed).
  static TweenHandle Delay(float seconds);

  // Bound properties ("alpha", "color", "anchoredPosition", "sizeDelta"): false
  // handles (and a log line) when the object has nothing of that kind.
  static TweenHandle Property(GameObject& target, std::string_view property, const Vec4& to,
                              float duration);
  // Alpha of a canvas group if the object has one, else of its colour.
  static TweenHandle Fade(GameObject& target, float toAlpha, float duration);
  static TweenHandle ColorTo(GameObject& target, const Color& to, float duration);
  static void RegisterProperty(std::string property, TweenPropertyBinder binder);
  static std::optional<TweenProperty> FindProperty(GameObject& target, std::string_view property);

  // By id or target: the number of tweens affected.
  static int PlayForward(std::string_view id);
  static int PlayBackwards(std::string_view id);
  static int Restart(std::string_view id);
  static int Rewind(std::string_view id);
  static int Kill(std::string_view id, bool complete = false);
  static int KillTarget(const GameObject& target, bool complete = false);
  static int ActiveCount();
  static bool IsTweening(const GameObject& target);

  // Advances every tween; run by the tween system after Update.
  static void Update(float scaledDelta, float unscaledDelta);
  static void KillAll();
};

}  // namespace eng
