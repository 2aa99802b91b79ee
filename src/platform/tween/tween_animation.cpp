/*
 * Builds a live tween from the fields of a TweenAnimation and passes play calls on to it. Ensure
 * does the building: it returns the tween already held while that one is active, and otherwise
 * reads the fields, picks a Tween builder and leaves the result paused at its start. Start and
 * most of the control methods go through Ensure, while Pause, Kill and OnDestroy act on the held
 * handle alone. The by-id functions gather components, keep those whose id matches and call the
 * same control methods on each.
 */
#include "platform/tween/tween_animation.h"

#include "platform/core/find_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace eng {

namespace {

// Statics in one source file are initialised in the order they are defined, so these names are
// filled in before the registration below runs.
const bool kTypeNames = [] {
  using T = TweenAnimationType;
  EnumNames<T>::names = {{T::Move, "Move"},
                         {T::LocalMove, "LocalMove"},
                         {T::Rotate, "Rotate"},
                         {T::LocalRotate, "LocalRotate"},
                         {T::Scale, "Scale"},
                         {T::Fade, "Fade"},
                         {T::Color, "Color"},
                         {T::PunchPosition, "PunchPosition"},
                         {T::PunchRotation, "PunchRotation"},
                         {T::PunchScale, "PunchScale"},
                         {T::AnchorPos, "AnchorPos"},
                         {T::Jump, "Jump"}};
  EnumNames<LoopType>::names = {{LoopType::Restart, "Restart"},
                                {LoopType::Yoyo, "Yoyo"},
                                {LoopType::Incremental, "Incremental"}};
  return true;
}();

TypeRegistration<TweenAnimation> reg("TweenAnimation", [](auto& t) {
  (void)kTypeNames;
  t.Field("id", &TweenAnimation::id);
  t.Field("animationType", &TweenAnimation::animationType);
  t.Field("target", &TweenAnimation::target);
  t.Field("duration", &TweenAnimation::duration);
  t.Field("delay", &TweenAnimation::delay);
  t.Field("easeType", &TweenAnimation::easeType);
  t.Field("loops", &TweenAnimation::loops);
  t.Field("loopType", &TweenAnimation::loopType);
  t.Field("autoPlay", &TweenAnimation::autoPlay);
  t.Field("autoKill", &TweenAnimation::autoKill);
  t.Field("isRelative", &TweenAnimation::isRelative);
  t.Field("isFrom", &TweenAnimation::isFrom);
  t.Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
  t.Field("endValueV3", &TweenAnimation::endValueV3);
  t.Field("endValueFloat", &TweenAnimation::endValueFloat);
  t.Field("endValueColor", &TweenAnimation::endValueColor);
  t.Field("jumpPower", &TweenAnimation::jumpPower);
  t.Field("numJumps", &TweenAnimation::numJumps);
  t.Field("vibrato", &TweenAnimation::vibrato);
  t.Field("elasticity", &TweenAnimation::elasticity);
  t.Method("Play", &TweenAnimation::Play);
  t.Method("Pause", &TweenAnimation::Pause);
  t.Method("PlayForward", &TweenAnimation::PlayForward);
  t.Method("PlayBackwards", &TweenAnimation::PlayBackwards);
  t.Method("Rewind", &TweenAnimation::Rewind);
  t.Method("Restart", &TweenAnimation::Restart);
  t.Method("Complete", &TweenAnimation::Complete);
  t.Method("Kill", &TweenAnimation::Kill);
  // The registered ById names bind to the Here variants, which take only an id and search from
  // this object down.
  t.Method("PlayForwardById", &TweenAnimation::PlayForwardByIdHere);
  t.Method("PlayBackwardsById", &TweenAnimation::PlayBackwardsByIdHere);
  t.Method("RestartById", &TweenAnimation::RestartByIdHere);
  t.Method("RewindById", &TweenAnimation::RewindByIdHere);
});

}  // namespace

GameObject& TweenAnimation::Target() const {
  GameObject* t = target.get();
  return t ? *t : gameObject();
}

// Fields are read only while building, so a change to duration or an end value has no effect until
// the held tween is gone and the next call builds another. The new one starts from the object's
// present values: with isRelative and an x offset of 1, a first run goes from 0 to 1 and a rebuilt
// one from 1 to 2.
TweenHandle& TweenAnimation::Ensure() {
  if (tween_.IsActive()) return tween_;
  GameObject& go = Target();
  Transform& tr = go.transform();
  using T = TweenAnimationType;
  TweenHandle h;
  switch (animationType) {
    case T::Move:
      h = Tween::Move(tr, endValueV3, duration);
      break;
    case T::LocalMove:
      h = Tween::LocalMove(tr, endValueV3, duration);
      break;
    case T::Rotate:
      h = Tween::Rotate(tr, endValueV3, duration);
      break;
    case T::LocalRotate:
      h = Tween::LocalRotate(tr, endValueV3, duration);
      break;
    case T::Scale:
      h = Tween::Scale(tr, endValueV3, duration);
      break;
    case T::Fade:
      h = Tween::Fade(go, endValueFloat, duration);
      break;
    case T::Color:
      h = Tween::ColorTo(go, endValueColor, duration);
      break;
    case T::PunchPosition:
      h = Tween::PunchPosition(tr, endValueV3, duration, vibrato, elasticity);
      break;
    case T::PunchRotation:
      h = Tween::PunchRotation(tr, endValueV3, duration, vibrato, elasticity);
      break;
    case T::PunchScale:
      h = Tween::PunchScale(tr, endValueV3, duration, vibrato, elasticity);
      break;
    case T::AnchorPos:
      // Bound properties travel as Vec4; only x and y of the end value are used here.
      h = Tween::Property(go, "anchoredPosition", Vec4(endValueV3.x, endValueV3.y, 0, 0), duration);
      break;
    case T::Jump:
      h = Tween::Jump(tr, endValueV3, jumpPower, numJumps, duration);
      break;
  }
  if (!h) {
    // Logged by the builder; a timer stands in so play calls stay harmless.
    h = Tween::Delay(duration);
    // Delay is given no object, so the link is made here; without it the timer would not end with
    // the target.
    h.SetLink(&go);
  }
  // Punches keep the curve their builder gave them, so easeType is ignored for these three types.
  const bool punch = animationType == T::PunchPosition || animationType == T::PunchRotation ||
                     animationType == T::PunchScale;
  if (!punch) h.SetEase(easeType);
  h.SetDelay(delay).SetLoops(loops, loopType).SetUpdate(ignoreTimeScale).SetAutoKill(autoKill);
  // The relative setting has to be in place before From below, which applies its value at once.
  h.SetId(id).SetRelative(isRelative);
  // The tween can drive another object than this one, so the callbacks hold a Ref and test it
  // before they touch the component.
  Ref<TweenAnimation> self = this;
  h.OnStart([self] {
     if (self) self->onStart.Invoke();
   })
      .OnComplete([self] {
        if (self) self->onComplete.Invoke();
      })
      .OnRewind([self] {
        if (self) self->onRewind.Invoke();
      });
  // Start values now, so backwards and rewind have somewhere to go.
  if (isFrom)
    h.From();
  else
    h.Goto(0.f);
  // Building never starts playback by itself; the caller decides what happens next.
  h.Rewind();  // paused at the start, its delay still ahead
  tween_ = h;
  return tween_;
}

// The tween is built even when autoPlay is off, so that its start values are taken now. Restart is
// used instead of Play so the delay counts in full, and a tween that an earlier play call already
// set going begins again.
void TweenAnimation::Start() {
  Ensure();
  if (autoPlay) tween_.Restart();
}

// The target may outlive this component, so the tween is ended here explicitly. It stops where it
// is, without jumping to its end.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Play() { Ensure().Play(); }
// Does not build: a tween that was never needed has nothing to pause.
void TweenAnimation::Pause() { tween_.Pause(); }
void TweenAnimation::PlayForward() { Ensure().PlayForward(); }
void TweenAnimation::PlayBackwards() { Ensure().PlayBackwards(); }
void TweenAnimation::Rewind() { Ensure().Rewind(); }
void TweenAnimation::Restart() { Ensure().Restart(); }
// On a tween that has not been built yet, this builds it and takes the object straight to the end
// value.
void TweenAnimation::Complete() { Ensure().Complete(); }
// Leaves the object where it stands; the next play call builds a new tween from there.
void TweenAnimation::Kill() { tween_.Kill(); }

// Calls fn on each component with exactly this id and returns how many there were, whether or not
// the call changed anything. The matches come from a list gathered beforehand, so switching
// objects on or off inside fn does not alter the loop.
template <class Fn>
int TweenAnimation::ForId(std::string_view tweenId, GameObject* root, Fn&& fn) {
  std::vector<TweenAnimation*> found;
  // A given root is searched directly; without one the search needs a running engine, and if there
  // is none the list stays empty and the result is 0.
  if (root)
    found = root->GetComponentsInChildren<TweenAnimation>(true);
  else if (Engine::Exists())
    found = FindObjectsOfType<TweenAnimation>(false);
  int n = 0;
  for (TweenAnimation* a : found) {
    if (a->id != tweenId) continue;
    fn(*a);
    ++n;
  }
  return n;
}

// Play keeps the present direction, so a tween last sent backwards goes on backwards;
// PlayForwardById sets the direction as well.
int TweenAnimation::PlayById(std::string_view i, GameObject* root) {
  return ForId(i, root, [](TweenAnimation& a) { a.Play(); });
}
int TweenAnimation::PlayForwardById(std::string_view i, GameObject* root) {
  return ForId(i, root, [](TweenAnimation& a) { a.PlayForward(); });
}
int TweenAnimation::PlayBackwardsById(std::string_view i, GameObject* root) {
  return ForId(i, root, [](TweenAnimation& a) { a.PlayBackwards(); });
}
int TweenAnimation::RestartById(std::string_view i, GameObject* root) {
  return ForId(i, root, [](TweenAnimation& a) { a.Restart(); });
}
int TweenAnimation::RewindById(std::string_view i, GameObject* root) {
  return ForId(i, root, [](TweenAnimation& a) { a.Rewind(); });
}
int TweenAnimation::CompleteById(std::string_view i, GameObject* root) {
  return ForId(i, root, [](TweenAnimation& a) { a.Complete(); });
}

}  // namespace eng
