/*
 * Animates values over time. A tween is a TweenCore holding timing, state flags and two closures:
 * one captures the start and end values, the other writes an eased mix of them. Builders create
 * cores and pass them to one static manager, which owns them, while handles hold only weak
 * references. Once a frame Tween::Update steps each core through delay, start, progress and
 * completion, then erases the killed ones. Killing only sets a flag, which lets callbacks create
 * and kill tweens while the list is being walked.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"

namespace eng {

// Shared state of one tween. position is in seconds, excludes the delay and runs over all loops
// from 0 to total(). The flags from playing onwards are moved by Step and by the control calls.
struct TweenCore {
  float duration = 0.f;
  float delay = 0.f;
  float delayLeft = 0.f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool realTime = false;
  bool autoKill = true;
  bool relative = false;
  bool from = false;
  std::string id;
  Ref<GameObject> link;
  // Tells a tween that never had an object from one whose object is gone; link is empty in both
  // cases.
  bool linked = false;

  std::function<void()> capture;     // reads the start value, works out the end
  std::function<void(float)> apply;  // eased progress (beyond 0..1 for overshoot)
  std::function<void()> onStart, onUpdate, onComplete, onRewind, onKill;

  float position = 0.f;
  bool playing = true;
  bool backwards = false;
  // Set once the start and end values are fixed. A rewind or restart keeps them rather than
  // reading the object again.
  bool captured = false;
  bool startPending = true;
  bool complete = false;
  bool killed = false;

  float total() const {
    // Infinity keeps the test position >= total false, so an endless tween does not complete by
    // itself.
    return loops < 0 ? std::numeric_limits<float>::infinity() : duration * float(loops);
  }
  bool TargetGone() const { return linked && !link; }
};

namespace {

// Owns the cores. While ticking is set, new ones go to incoming, so that tweens keeps its size
// under Update's loop.
struct Manager {
  std::vector<std::shared_ptr<TweenCore>> tweens;
  std::vector<std::shared_ptr<TweenCore>> incoming;  // created while tweens advance
  bool ticking = false;
  std::map<std::string, std::vector<TweenPropertyBinder>, std::less<>> properties;
};

// Built on first use, so code that runs during static initialisation elsewhere can already
// register properties.
Manager& M() {
  static Manager m;
  return m;
}

ResetHook resetTweens{"Tween", [] { Tween::KillAll(); }};

void Call(const std::function<void()>& fn) {
  if (fn) {
    auto copy = fn;  // the callback may replace itself
    copy();
  }
}

// Step calls this only after the delay, so a tween starts from the value present then, not from
// the one at creation. Runs once, unless From clears the flag.
void EnsureCaptured(TweenCore& c) {
  if (c.captured || c.TargetGone()) return;
  c.captured = true;
  if (c.capture) c.capture();
}

// Writes the value for the current position, or nothing before capture. With duration 2 and three
// loops, position 5 is loop 2 at t = 0.5.
void ApplyAt(TweenCore& c) {
  if (!c.captured || c.TargetGone() || !c.apply) return;
  if (c.duration <= 0.f) {
    c.apply(c.position > 0.f || c.complete ? 1.f : 0.f);
    return;
  }
  float loop = std::floor(c.position / c.duration);
  // Position 6 of 6 would floor to loop 3 at t = 0; holding it to the last loop gives t = 1
  // instead.
  if (c.loops > 0) loop = std::min(loop, float(c.loops - 1));
  loop = std::max(loop, 0.f);
  float t = std::clamp((c.position - loop * c.duration) / c.duration, 0.f, 1.f);
  // Odd Yoyo loops run back, so an even loop count ends on the start value.
  if (c.loopType == LoopType::Yoyo && std::fmod(loop, 2.f) == 1.f) t = 1.f - t;
  float p = EaseValue(c.ease, t);
  // Whole loops are added after easing and the mix extrapolates: an eased 0.5 in loop 2 lands 2.5
  // times the start-to-end distance away.
  if (c.loopType == LoopType::Incremental) p += loop;
  c.apply(p);
}

// Only marks the core; Update erases it later. killed is set before the callback, so onKill runs
// at most once even if it kills the tween again.
void KillCore(TweenCore& c, bool quiet) {
  if (c.killed) return;
  c.killed = true;
  c.playing = false;
  if (!quiet) Call(c.onKill);
}

// Jumps to the end, firing onStart first if it is still owed. An endless tween has no end and is
// left untouched.
void CompleteCore(TweenCore& c) {
  if (c.killed || c.loops < 0) return;
  EnsureCaptured(c);
  if (c.startPending) {
    c.startPending = false;
    Call(c.onStart);
  }
  c.position = c.total();
  c.delayLeft = 0.f;
  c.backwards = false;
  ApplyAt(c);
  c.complete = true;
  c.playing = false;
  Call(c.onComplete);
  if (c.autoKill) KillCore(c, false);
}

// Goes back to the start, paused, with the delay and onStart armed again. onRewind is not called
// here; it fires when Step plays a tween backwards to 0.
void RewindCore(TweenCore& c) {
  if (c.killed) return;
  c.position = 0.f;
  c.playing = false;
  c.backwards = false;
  c.complete = false;
  c.delayLeft = c.delay;
  c.startPending = true;
  ApplyAt(c);
}

// Advances one tween by one frame. Callbacks can kill or pause it, so the flags are checked again
// after onStart, and killed once more after onUpdate.
void Step(TweenCore& c, float dt) {
  if (c.killed || !c.playing) return;
  if (c.TargetGone()) {
    KillCore(c, true);  // the object went: end without callbacks
    return;
  }
  if (!c.backwards && c.delayLeft > 0.f) {
    c.delayLeft -= dt;
    if (c.delayLeft > 0.f) return;
    // Time beyond the delay goes into the tween: with 0.1 s left, a 0.25 s frame starts it 0.15 s
    // in.
    dt = -c.delayLeft;
    c.delayLeft = 0.f;
  }
  EnsureCaptured(c);
  if (!c.backwards && c.startPending) {
    c.startPending = false;
    Call(c.onStart);
    if (c.killed || !c.playing) return;
  }
  const float total = c.total();
  c.position = c.backwards ? std::max(0.f, c.position - dt) : std::min(total, c.position + dt);
  ApplyAt(c);
  Call(c.onUpdate);
  if (c.killed) return;
  if (!c.backwards && c.position >= total) {
    c.complete = true;
    c.playing = false;
    Call(c.onComplete);
    // autoKill is read after onComplete, so that callback can still turn it off and keep the
    // tween.
    if (c.autoKill) KillCore(c, false);
  } else if (c.backwards && c.position <= 0.f) {
    c.playing = false;
    // Arriving at 0 backwards stops the tween without killing it, even with autoKill, so it can
    // play forward again and fire onStart anew.
    c.startPending = true;
    Call(c.onRewind);
  }
}

// A tween made inside a callback waits in incoming and first advances in the next Update.
TweenHandle Add(std::shared_ptr<TweenCore> core) {
  Manager& m = M();
  TweenHandle h{core};
  (m.ticking ? m.incoming : m.tweens).push_back(std::move(core));
  return h;
}

// Runs fn on the tweens not yet killed, waiting ones included, and returns how often it answered
// true. killed is tested at each visit, because a callback may have ended a tween further down the
// list.
template <class Fn>
int ForEach(Fn&& fn) {
  int n = 0;
  Manager& m = M();
  // Copies: callbacks may create or kill tweens.
  auto list = m.tweens;
  list.insert(list.end(), m.incoming.begin(), m.incoming.end());
  for (auto& c : list)
    if (!c->killed && fn(*c)) ++n;
  return n;
}

// A tween of a value of type V between its present value and `to`.
template <class V, class Mix>
std::shared_ptr<TweenCore> MakeValueTween(float duration, std::function<V()> get,
                                          std::function<void(const V&)> set, V to, Mix mix) {
  auto core = std::make_shared<TweenCore>();
  core->duration = std::max(0.f, duration);
  struct Values {
    V start{}, end{}, to{};
  };
  auto vals = std::make_shared<Values>();
  vals->to = to;
  // A shared_ptr captured here would make the core own itself, and it would never be freed.
  TweenCore* raw = core.get();  // the lambdas live inside the core
  // relative and from are read here, not at creation, so setters chained after the builder still
  // count. With a present value of 10 and to = 3, relative runs 10 to 13; with from set as well it
  // runs 13 to 10.
  core->capture = [raw, vals, get] {
    const V present = get();
    const V target = raw->relative ? V(present + vals->to) : vals->to;
    if (raw->from) {
      vals->start = target;
      vals->end = present;
    } else {
      vals->start = present;
      vals->end = target;
    }
  };
  core->apply = [vals, set, mix](float p) { set(mix(vals->start, vals->end, p)); };
  return core;
}

Vec3 MixVec3(const Vec3& a, const Vec3& b, float p) { return a + (b - a) * p; }

// The link lets Step end the tween when the object is destroyed, and lets KillTarget find it.
TweenHandle TransformTween(Transform& t, float duration, std::function<Vec3()> get,
                           std::function<void(const Vec3&)> set, const Vec3& to) {
  auto core = MakeValueTween<Vec3>(duration, std::move(get), std::move(set), to, MixVec3);
  core->link = &t.gameObject();
  core->linked = true;
  return Add(std::move(core));
}

// The transform is reached through the object's handle, so a destroyed object is
// never touched.
Transform* Resolve(const Ref<GameObject>& go) { return go ? &go->transform() : nullptr; }

// Moves along a straight line and adds hops along y. It builds its own core because the arc needs
// the progress p, which MakeValueTween does not hand to the setter.
TweenHandle JumpTween(Transform& t, const Vec3& to, float height, int count, float duration,
                      bool local) {
  Ref<GameObject> go = &t.gameObject();
  auto get = [go, local] {
    Transform* tr = Resolve(go);
    return tr ? (local ? tr->localPosition() : tr->position()) : Vec3(0);
  };
  auto set = [go, local](const Vec3& v) {
    if (Transform* tr = Resolve(go)) local ? tr->SetLocalPosition(v) : tr->SetPosition(v);
  };
  const int hops = std::max(1, count);
  auto core = std::make_shared<TweenCore>();
  core->duration = std::max(0.f, duration);
  core->link = go;
  core->linked = true;
  struct Values {
    Vec3 start{0}, end{0};
  };
  auto vals = std::make_shared<Values>();
  TweenCore* raw = core.get();
  core->capture = [raw, vals, get, to] {
    const Vec3 present = get();
    const Vec3 target = raw->relative ? present + to : to;
    vals->start = raw->from ? target : present;
    vals->end = raw->from ? present : target;
  };
  core->apply = [vals, set, height, hops](float p) {
    // Fraction of the current hop. With two hops, p = 0.25 gives f = 0.5 and the full height, and
    // p = 0.5 gives f = 0, back on the line.
    float f = p * float(hops);
    f -= std::floor(f);
    // Past the end, as with an overshooting ease, no further hop begins.
    if (p >= 1.f) f = 0.f;
    // One parabola per hop, peaking at `height` halfway.
    set(MixVec3(vals->start, vals->end, p) + Vec3(0, 4.f * height * f * (1.f - f), 0));
  };
  return Add(std::move(core));
}

enum class PunchKind { Position, Scale, Rotation };

// Swings a local value around the one held at capture and returns to it. Linear ease spaces the
// swings evenly in time. SetRelative and From do not change the motion, since this capture reads
// neither flag.
TweenHandle PunchTween(Transform& t, const Vec3& punch, float duration, int vibrato,
                       float elasticity, PunchKind kind) {
  Ref<GameObject> go = &t.gameObject();
  auto core = std::make_shared<TweenCore>();
  core->duration = std::max(0.f, duration);
  core->ease = Ease::Linear;
  core->link = go;
  core->linked = true;
  auto start = std::make_shared<Vec3>(0);
  core->capture = [go, start, kind] {
    Transform* tr = Resolve(go);
    if (!tr) return;
    *start = kind == PunchKind::Position ? tr->localPosition()
             : kind == PunchKind::Scale  ? tr->localScale()
                                         : tr->localEulerAngles();
  };
  const float swings = float(std::max(1, vibrato));
  const float bounce = std::clamp(elasticity, 0.f, 1.f);
  core->apply = [go, start, kind, punch, swings, bounce](float p) {
    Transform* tr = Resolve(go);
    if (!tr) return;
    // swings counts half waves, and the factor (1 - p) below fades them. With vibrato 2 and
    // elasticity 0.5, p = 0.25 gives 0.75 of punch and p = 0.75 gives -0.125 of it.
    float s = std::sin(std::clamp(p, 0.f, 1.f) * swings * 3.14159265f);
    if (s < 0.f) s *= bounce;  // how far it swings back past the rest value
    const Vec3 v = p >= 1.f ? *start : *start + punch * s * (1.f - p);
    if (kind == PunchKind::Position)
      tr->SetLocalPosition(v);
    else if (kind == PunchKind::Scale)
      tr->SetLocalScale(v);
    else
      tr->SetLocalEulerAngles(v);
  };
  return Add(std::move(core));
}

}  // namespace

// ---- handle ------------------------------------------------------------------

#define WITH_CORE(body)                         \
  if (auto c = core_.lock(); c && !c->killed) { \
    body;                                       \
  }

// Like the other setters, does nothing on an empty or killed tween and still returns the handle,
// so a chain can go on.
TweenHandle& TweenHandle::SetEase(Ease e) {
  WITH_CORE(c->ease = e);
  return *this;
}
// Before the start the new delay applies at once; later it counts only after the next rewind or
// restart.
TweenHandle& TweenHandle::SetDelay(float s) {
  WITH_CORE(c->delay = std::max(0.f, s);
            if (c->startPending && c->position <= 0.f) c->delayLeft = c->delay);
  return *this;
}
// Chooses which of Update's two deltas drives the tween, its delay included.
TweenHandle& TweenHandle::SetUpdate(bool realTime) {
  WITH_CORE(c->realTime = realTime);
  return *this;
}
// 0 is taken as one pass and any negative count as endless.
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  WITH_CORE(c->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops); c->loopType = type);
  return *this;
}
TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
  WITH_CORE(c->autoKill = autoKill);
  return *this;
}
TweenHandle& TweenHandle::SetId(std::string id) {
  WITH_CORE(c->id = std::move(id));
  return *this;
}
TweenHandle& TweenHandle::SetRelative(bool relative) {
  WITH_CORE(c->relative = relative);
  return *this;
}
// Captures and writes immediately, so the object jumps to the given value even while a delay is
// pending. Call SetRelative before this, because the end values are fixed here.
TweenHandle& TweenHandle::From() {
  WITH_CORE(c->from = true; c->captured = false; EnsureCaptured(*c); ApplyAt(*c));
  return *this;
}
// Replaces the link made by the builder. Null cuts it, and then Step no longer ends the tween with
// the object, nor do KillTarget and IsTweening match it.
TweenHandle& TweenHandle::SetLink(GameObject* target) {
  WITH_CORE(c->link = target; c->linked = target != nullptr);
  return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
  WITH_CORE(c->onStart = std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  WITH_CORE(c->onUpdate = std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  WITH_CORE(c->onComplete = std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnRewind(std::function<void()> fn) {
  WITH_CORE(c->onRewind = std::move(fn));
  return *this;
}
TweenHandle& TweenHandle::OnKill(std::function<void()> fn) {
  WITH_CORE(c->onKill = std::move(fn));
  return *this;
}

// A tween that finished forward stays stopped here; it needs Restart or PlayBackwards.
void TweenHandle::Play() { WITH_CORE(if (!c->complete || c->backwards) c->playing = true); }
void TweenHandle::Pause() { WITH_CORE(c->playing = false); }
void TweenHandle::PlayForward() {
  WITH_CORE(c->backwards = false; if (!c->complete) c->playing = true);
}
// Runs without the delay. A finished tween can play back only if SetAutoKill(false) kept it alive,
// and at position 0 there is nothing to run, so it stays stopped.
void TweenHandle::PlayBackwards() {
  WITH_CORE(c->backwards = true; c->complete = false; c->playing = c->position > 0.f);
}
void TweenHandle::Rewind() { WITH_CORE(RewindCore(*c)); }
void TweenHandle::Restart() { WITH_CORE(RewindCore(*c); c->playing = true); }
void TweenHandle::Complete() { WITH_CORE(CompleteCore(*c)); }
// seconds counts across all loops, without the delay, which is dropped. No callback fires here; an
// onStart still owed comes with the next forward step.
void TweenHandle::Goto(float seconds, bool andPlay) {
  WITH_CORE(EnsureCaptured(*c); c->position = std::clamp(seconds, 0.f, c->total());
            c->delayLeft = 0.f; c->complete = false; ApplyAt(*c); c->playing = andPlay);
}
// With autoKill on, completing already kills and the second call does nothing. It matters when
// autoKill is off and for endless tweens, which cannot complete.
void TweenHandle::Kill(bool complete) {
  WITH_CORE(if (complete) CompleteCore(*c); KillCore(*c, false));
}

bool TweenHandle::IsActive() const {
  auto c = core_.lock();
  return c && !c->killed;
}
bool TweenHandle::IsPlaying() const {
  auto c = core_.lock();
  return c && !c->killed && c->playing;
}
// Does not look at killed, so an auto-killed tween reads as complete until Update erases it, and
// as false afterwards.
bool TweenHandle::IsComplete() const {
  auto c = core_.lock();
  return c && c->complete;
}
bool TweenHandle::IsBackwards() const {
  auto c = core_.lock();
  return c && c->backwards;
}
float TweenHandle::Elapsed() const {
  auto c = core_.lock();
  return c ? c->position : 0.f;
}
float TweenHandle::Duration() const {
  auto c = core_.lock();
  return c ? c->duration : 0.f;
}
// The reference points into the core; copy the string if it must outlast the tween.
const std::string& TweenHandle::id() const {
  static const std::string none;
  auto c = core_.lock();
  return c ? c->id : none;
}

#undef WITH_CORE

// ---- builders ----------------------------------------------------------------

TweenHandle Tween::Move(Transform& t, const Vec3& to, float duration) {
  Ref<GameObject> go = &t.gameObject();
  return TransformTween(
      t, duration, [go] { return Resolve(go) ? Resolve(go)->position() : Vec3(0); },
      [go](const Vec3& v) {
        if (Transform* tr = Resolve(go)) tr->SetPosition(v);
      },
      to);
}
TweenHandle Tween::LocalMove(Transform& t, const Vec3& to, float duration) {
  Ref<GameObject> go = &t.gameObject();
  return TransformTween(
      t, duration, [go] { return Resolve(go) ? Resolve(go)->localPosition() : Vec3(0); },
      [go](const Vec3& v) {
        if (Transform* tr = Resolve(go)) tr->SetLocalPosition(v);
      },
      to);
}
TweenHandle Tween::Scale(Transform& t, const Vec3& to, float duration) {
  Ref<GameObject> go = &t.gameObject();
  return TransformTween(
      t, duration, [go] { return Resolve(go) ? Resolve(go)->localScale() : Vec3(1); },
      [go](const Vec3& v) {
        if (Transform* tr = Resolve(go)) tr->SetLocalScale(v);
      },
      to);
}
// Mixes the three Euler angles as plain numbers, not along the shortest turn: from 350 to 10
// degrees it turns back by 340.
TweenHandle Tween::Rotate(Transform& t, const Vec3& toEuler, float duration) {
  Ref<GameObject> go = &t.gameObject();
  return TransformTween(
      t, duration, [go] { return Resolve(go) ? Resolve(go)->eulerAngles() : Vec3(0); },
      [go](const Vec3& v) {
        if (Transform* tr = Resolve(go)) tr->SetEulerAngles(v);
      },
      toEuler);
}
TweenHandle Tween::LocalRotate(Transform& t, const Vec3& toEuler, float duration) {
  Ref<GameObject> go = &t.gameObject();
  return TransformTween(
      t, duration, [go] { return Resolve(go) ? Resolve(go)->localEulerAngles() : Vec3(0); },
      [go](const Vec3& v) {
        if (Transform* tr = Resolve(go)) tr->SetLocalEulerAngles(v);
      },
      toEuler);
}
TweenHandle Tween::Jump(Transform& t, const Vec3& to, float height, int count, float duration) {
  return JumpTween(t, to, height, count, duration, false);
}
TweenHandle Tween::LocalJump(Transform& t, const Vec3& to, float height, int count,
                             float duration) {
  return JumpTween(t, to, height, count, duration, true);
}
TweenHandle Tween::PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato,
                                 float elasticity) {
  return PunchTween(t, punch, duration, vibrato, elasticity, PunchKind::Position);
}
TweenHandle Tween::PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato,
                              float elasticity) {
  return PunchTween(t, punch, duration, vibrato, elasticity, PunchKind::Scale);
}
TweenHandle Tween::PunchRotation(Transform& t, const Vec3& punch, float duration, int vibrato,
                                 float elasticity) {
  return PunchTween(t, punch, duration, vibrato, elasticity, PunchKind::Rotation);
}

// No object is linked, so the tween runs on until it ends or is killed; SetLink ties it to one.
TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> set) {
  return Add(MakeValueTween<float>(
      duration, [from] { return from; }, [set](const float& v) { set(v); }, to,
      [](float a, float b, float p) { return a + (b - a) * p; }));
}
// Counts in float and rounds to the nearest int. Whole numbers are exact in a float up to
// 16,777,216, so keep both ends within that.
TweenHandle Tween::Value(int from, int to, float duration, std::function<void(int)> set) {
  return Add(MakeValueTween<float>(
      duration, [from] { return float(from); }, [set](const float& v) { set(int(std::lround(v))); },
      float(to), [](float a, float b, float p) { return a + (b - a) * p; }));
}
TweenHandle Tween::Value(const Color& from, const Color& to, float duration,
                         std::function<void(const Color&)> set) {
  return Add(MakeValueTween<Vec4>(
      duration, [from] { return from.ToVec4(); },
      [set](const Vec4& v) { set(Color(v.x, v.y, v.z, v.w)); }, to.ToVec4(),
      [](const Vec4& a, const Vec4& b, float p) { return a + (b - a) * p; }));
}
TweenHandle Tween::Value(const Vec3& from, const Vec3& to, float duration,
                         std::function<void(const Vec3&)> set) {
  return Add(MakeValueTween<Vec3>(
      duration, [from] { return from; }, std::move(set), to, MixVec3));
}
// Has nothing to write, so ApplyAt skips it, but position still advances and the callbacks fire as
// usual.
TweenHandle Tween::Delay(float seconds) {
  auto core = std::make_shared<TweenCore>();
  core->duration = std::max(0.f, seconds);
  core->ease = Ease::Linear;
  return Add(std::move(core));
}

void Tween::RegisterProperty(std::string property, TweenPropertyBinder binder) {
  M().properties[std::move(property)].push_back(std::move(binder));
}

// Several binders may share a name. They are asked in order of registration, and the first that
// yields a property for this object wins.
std::optional<TweenProperty> Tween::FindProperty(GameObject& target, std::string_view property) {
  auto& props = M().properties;
  auto it = props.find(property);
  if (it == props.end()) return std::nullopt;
  for (auto& binder : it->second)
    if (auto p = binder(target)) return p;
  return std::nullopt;
}

// When nothing matches, the handle returned is empty: chained setters do nothing, and an
// OnComplete set on it will not fire.
TweenHandle Tween::Property(GameObject& target, std::string_view property, const Vec4& to,
                            float duration) {
  auto prop = FindProperty(target, property);
  if (!prop) {
    Log::Warning("tween", "\"", target.name, "\" has nothing with a ", property, " to tween");
    return {};
  }
  auto core =
      MakeValueTween<Vec4>(duration, prop->get, prop->set, to,
                           [](const Vec4& a, const Vec4& b, float p) { return a + (b - a) * p; });
  core->link = &target;
  core->linked = true;
  return Add(std::move(core));
}

// An alpha property takes precedence; color is used only when the object offers no alpha.
TweenHandle Tween::Fade(GameObject& target, float toAlpha, float duration) {
  if (FindProperty(target, "alpha")) return Property(target, "alpha", Vec4(toAlpha), duration);
  auto color = FindProperty(target, "color");
  if (!color) {
    Log::Warning("tween", "\"", target.name, "\" has no canvas group or colour to fade");
    return {};
  }
  // Only the alpha moves; the colour keeps whatever it has meanwhile.
  auto get = color->get;
  auto set = color->set;
  auto core = MakeValueTween<float>(
      duration, [get] { return get().w; },
      [get, set](const float& a) {
        Vec4 c = get();
        c.w = a;
        set(c);
      },
      toAlpha, [](float a, float b, float p) { return a + (b - a) * p; });
  core->link = &target;
  core->linked = true;
  return Add(std::move(core));
}

// Writes all four components, alpha included, so it competes with a Fade running on the same color
// property.
TweenHandle Tween::ColorTo(GameObject& target, const Color& to, float duration) {
  return Property(target, "color", to.ToVec4(), duration);
}

// ---- by id -------------------------------------------------------------------

int Tween::PlayForward(std::string_view id) {
  // The result counts the tweens carrying the id, whether or not their state changed. Tweens never
  // given an id share the empty one.
  return ForEach([&](TweenCore& c) {
    if (c.id != id) return false;
    c.backwards = false;
    if (!c.complete) c.playing = true;
    return true;
  });
}
int Tween::PlayBackwards(std::string_view id) {
  return ForEach([&](TweenCore& c) {
    if (c.id != id) return false;
    c.backwards = true;
    c.complete = false;
    c.playing = c.position > 0.f;
    return true;
  });
}
int Tween::Restart(std::string_view id) {
  return ForEach([&](TweenCore& c) {
    if (c.id != id) return false;
    RewindCore(c);
    c.playing = true;
    return true;
  });
}
int Tween::Rewind(std::string_view id) {
  return ForEach([&](TweenCore& c) {
    if (c.id != id) return false;
    RewindCore(c);
    return true;
  });
}
int Tween::Kill(std::string_view id, bool complete) {
  return ForEach([&](TweenCore& c) {
    if (c.id != id) return false;
    if (complete) CompleteCore(c);
    KillCore(c, false);
    return true;
  });
}
// Matches by link, so a Value or Delay tween is found only after SetLink.
int Tween::KillTarget(const GameObject& target, bool complete) {
  return ForEach([&](TweenCore& c) {
    if (!c.linked || c.link.get() != &target) return false;
    if (complete) CompleteCore(c);
    KillCore(c, false);
    return true;
  });
}
// Counts paused tweens too, and finished ones kept by SetAutoKill(false).
int Tween::ActiveCount() {
  return ForEach([](TweenCore& c) { return !c.TargetGone(); });
}
// A tween waiting out its delay counts; a paused one does not.
bool Tween::IsTweening(const GameObject& target) {
  return ForEach([&](TweenCore& c) { return c.linked && c.link.get() == &target && c.playing; }) >
         0;
}

// ---- frame -------------------------------------------------------------------

void Tween::Update(float scaledDelta, float unscaledDelta) {
  Manager& m = M();
  m.ticking = true;
  // Index loop: the list does not change while tweens advance (new ones wait).
  for (size_t i = 0; i < m.tweens.size(); ++i) {
    auto keep = m.tweens[i];
    Step(*keep, keep->realTime ? unscaledDelta : scaledDelta);
  }
  m.ticking = false;
  // Killed cores are dropped only after the loop, so no index shifts and no core disappears during
  // its own callback.
  std::erase_if(m.tweens, [](const auto& c) { return c->killed; });
  for (auto& c : m.incoming) m.tweens.push_back(std::move(c));
  m.incoming.clear();
}

// Ends everything without calling onKill. During Update the main list is only marked, since
// clearing it would pull it from under the running loop; Update erases it afterwards.
void Tween::KillAll() {
  Manager& m = M();
  for (auto& c : m.tweens) c->killed = true;
  for (auto& c : m.incoming) c->killed = true;
  if (!m.ticking) m.tweens.clear();
  m.incoming.clear();
}

namespace {

class TweenSystem : public EngineSystem {
 public:
  void AfterUpdate() override { Tween::Update(Time::deltaTime, Time::unscaledDeltaTime); }
  // Releases the callbacks and what they captured together with the system, instead of leaving
  // them in the static manager.
  ~TweenSystem() override { Tween::KillAll(); }
};

SystemRegistration registration{"Tween", 100, [] { return std::make_unique<TweenSystem>(); }};

}  // namespace

}  // namespace eng
