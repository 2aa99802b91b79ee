/*
 * Turns each co_await in a sequence into a record of what it waits for. The await_transform
 * overloads fill in the promise's WaitState and always suspend; CoroutineScheduler then reads that
 * state and decides when to resume, which may be at once.
 */
#include "platform/core/coroutine.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng {

namespace {
std::suspend_always Suspend(WaitState& w, WaitKind kind) {
  w.kind = kind;
  w.frame = Time::frameCount;
  return {};
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing is how the handler learns the exception's type. Once this returns, the coroutine
    // counts as done, so a sequence awaiting this one carries on as if it had ended normally.
    throw;
  } catch (const std::exception& e) {
    Log::Error("sequence", "a timed sequence threw and was stopped: ", e.what());
  } catch (...) {
    Log::Error("sequence", "a timed sequence threw and was stopped");
  }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  // Stored as an absolute time: 2 seconds awaited at 12.5 gives 14.5.
  wait.until = static_cast<double>(Time::time) + w.seconds;
  return Suspend(wait, WaitKind::Seconds);
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait.until = static_cast<double>(Time::realtimeSinceStartup) + w.seconds;
  return Suspend(wait, WaitKind::Realtime);
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  return Suspend(wait, WaitKind::NextFrame);
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  return Suspend(wait, WaitKind::EndOfFrame);
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
  return Suspend(wait, WaitKind::FixedUpdate);
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait.condition = std::move(w.condition);
  return Suspend(wait, WaitKind::Until);
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  wait.condition = std::move(w.condition);
  return Suspend(wait, WaitKind::While);
}
std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
  // Ownership of the inner frame passes to the promise until the scheduler puts it on its stack.
  child = r.Release();
  return Suspend(wait, WaitKind::Child);
}
std::suspend_always Routine::promise_type::await_transform(CoroutineHandle h) {
  // A handle with id 0 counts as finished, so awaiting it does not hold the sequence up.
  wait.other = h.id;
  return Suspend(wait, WaitKind::Other);
}

}  // namespace eng
