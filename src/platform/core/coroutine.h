#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   eng::Routine LevelController::WinSequence() {
//     co_await eng::WaitForSeconds{5};
//     co_await eng::WaitUntil{[this] { return ball->IsSleeping(); }};
//     co_await CountCoins();            // another sequence, run to its end
//   }
//   StartCoroutine(WinSequence());
//
// A sequence runs at once up to its first wait. It stops when its component's
// object is deactivated or destroyed, or by StopCoroutine. Waits resume at:
//   NextFrame / WaitForSeconds / WaitForSecondsRealtime / WaitUntil / WaitWhile
//       after Update of a later frame (conditions are tested at once, then every frame);
//   WaitForFixedUpdate  after the next physics step;
//   WaitForEndOfFrame   after rendering of this frame.
// Parameters of a sequence are copied into its frame; never capture by reference in
// a lambda coroutine (the lambda may be gone when it resumes).
// g++ 12 may destroy the temporaries of a co_await expression twice when a sequence
// is destroyed while suspended there: keep what a WaitUntil/WaitWhile condition
// captures free of owning values (capture `this`, raw pointers or Refs; keep a
// shared_ptr or string in a member or a local variable instead).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

class Routine;

// Identifies a running sequence; used to stop it or to wait for it.
struct CoroutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoroutineHandle&) const = default;
};

enum class WaitKind {
  None,
  NextFrame,
  Seconds,
  Realtime,
  EndOfFrame,
  FixedUpdate,
  Until,
  While,
  Child,
  Other
};

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;  // Seconds / Realtime: resume time
  long frame = 0;    // frame of suspension
  std::function<bool()> condition;
  uint64_t other = 0;  // Other: id of the awaited sequence
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitState wait;
    Handle child;  // set when awaiting another Routine

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(WaitForFixedUpdate);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(Routine&& r);
    std::suspend_always await_transform(CoroutineHandle h);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace eng
