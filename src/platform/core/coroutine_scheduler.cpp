/*
 * Keeps the started sequences and delayed calls and moves them on when the engine calls Run and
 * RunInvokes. Start and Run both hand a sequence to Drive, which resumes its innermost frame until
 * it meets an unsatisfied wait, ends or is stopped. Stopping and cancelling only set flags; Sweep
 * does the removal once running_ is back at 0, so user code may start or stop sequences from
 * inside one.
 */
#include "platform/core/coroutine_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace eng {

CoroutineScheduler::~CoroutineScheduler() {
  for (auto& r : records_) DestroyFrames(*r);
}

void CoroutineScheduler::DestroyFrames(Record& r) {
  // Coroutine handles do not free their frames, so each is destroyed here, innermost first.
  // Clearing the stack keeps a second call from destroying them again.
  for (auto it = r.stack.rbegin(); it != r.stack.rend(); ++it) it->destroy();
  r.stack.clear();
}

CoroutineHandle CoroutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  auto r = std::make_unique<Record>(
      Record{++nextId_, Ref<Component>(&owner), &owner, {routine.Release()}, false});
  const uint64_t id = r->id;
  Record& rec = *r;
  records_.push_back(std::move(r));
  // Runs at once up to the first wait.
  ++running_;
  Drive(rec);
  --running_;
  Sweep();
  // The sequence may already have ended and been swept; its id then simply reads as not running.
  return {id};
}

void CoroutineScheduler::Drive(Record& record) {
  ++running_;
  Record* r = &record;  // records are not freed while running_ > 0
  while (!r->stopped && !r->stack.empty()) {
    Routine::Handle h = r->stack.back();
    h.resume();
    // The sequence may have stopped itself during resume; its frames are then left for Sweep.
    if (r->stopped) break;
    if (h.done()) {
      h.destroy();
      r->stack.pop_back();
      continue;  // resume the awaiting frame at once
    }
    WaitState& w = h.promise().wait;
    if (w.kind == WaitKind::Child) {
      // When A awaits B, B goes on top and runs next. Once B is done it is popped and the loop
      // resumes A within the same call.
      r->stack.push_back(std::exchange(h.promise().child, {}));
      w.kind = WaitKind::None;
      continue;
    }
    // A condition already met, or an awaited sequence already over, goes on at once.
    if ((w.kind == WaitKind::Until && w.condition()) ||
        (w.kind == WaitKind::While && !w.condition()) ||
        (w.kind == WaitKind::Other && Finished(w.other))) {
      w.kind = WaitKind::None;
      continue;
    }
    break;
  }
  if (r->stack.empty()) r->stopped = true;
  --running_;
}

bool CoroutineScheduler::Finished(uint64_t id) const {
  // Ids grow with position: binary search.
  auto it =
      std::lower_bound(records_.begin(), records_.end(), id,
                       [](const std::unique_ptr<Record>& r, uint64_t v) { return r->id < v; });
  // An id that is absent was either swept or never given out, so both count as finished.
  if (it == records_.end() || (*it)->id != id) return true;
  return (*it)->stopped;
}

bool CoroutineScheduler::Ready(const WaitState& w, SchedulerPhase phase) const {
  switch (w.kind) {
    case WaitKind::FixedUpdate:
      return phase == SchedulerPhase::AfterFixedStep;
    case WaitKind::EndOfFrame:
      return phase == SchedulerPhase::EndOfFrame;
    default:
      break;
  }
  if (phase != SchedulerPhase::AfterUpdate) return false;
  // A wait begun during frame 10 cannot pass before frame 11, so even WaitForSeconds{0} lasts
  // until the next frame. Conditions and awaited sequences have no such limit.
  const bool laterFrame = Time::frameCount > w.frame;
  switch (w.kind) {
    case WaitKind::NextFrame:
      return laterFrame;
    case WaitKind::Seconds:
      return laterFrame && static_cast<double>(Time::time) >= w.until;
    case WaitKind::Realtime:
      return laterFrame && static_cast<double>(Time::realtimeSinceStartup) >= w.until;
    case WaitKind::Until:
      return w.condition();
    case WaitKind::While:
      return !w.condition();
    case WaitKind::Other:
      return Finished(w.other);
    default:
      return false;
  }
}

void CoroutineScheduler::Run(SchedulerPhase phase) {
  ++running_;
  // Sequences started during the pass are added past n and have already run to their first wait,
  // so they are left for a later pass. Indexing stays valid when records_ grows.
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    Record* r = records_[i].get();
    if (r->stopped || r->stack.empty()) continue;
    Component* owner = r->owner.get();
    if (!owner) {
      r->stopped = true;
      continue;
    }
    WaitState& w = r->stack.back().promise().wait;
    if (!Ready(w, phase)) continue;
    // Cleared before resuming, so that the old wait is not taken for a new one.
    w.kind = WaitKind::None;
    Drive(*r);
  }
  --running_;
  Sweep();
}

void CoroutineScheduler::Sweep() {
  // Erasing during a pass would shift the indices in use and could destroy a frame that is still
  // executing.
  if (running_ > 0) return;
  for (auto& r : records_)
    if (r->stopped) DestroyFrames(*r);
  std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->stopped; });
  std::erase_if(invocations_, [](const Invocation& i) { return i.cancelled; });
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
  for (auto& r : records_)
    if (r->id == handle.id) r->stopped = true;
  Sweep();
}

void CoroutineScheduler::StopAllOf(const Component& owner) {
  // Only addresses are compared, so this does not depend on the Ref still giving an owner. Delayed
  // calls are left alone; CancelInvokes handles those.
  for (auto& r : records_)
    if (r->ownerRaw == &owner) r->stopped = true;
  Sweep();
}

void CoroutineScheduler::StopAllOfObject(const GameObject& object) {
  for (auto& r : records_) {
    if (r->stopped) continue;
    Component* c = r->owner.get();
    // Records whose owner is gone are stopped here as well, whichever object they belonged to.
    if (!c || &c->gameObject() == &object) r->stopped = true;
  }
  Sweep();
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
  return handle.id != 0 && !Finished(handle.id);
}

size_t CoroutineScheduler::runningCount() const {
  return static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(),
                    [](const std::unique_ptr<Record>& r) { return !r->stopped; }));
}

void CoroutineScheduler::Invoke(Component& owner, std::function<void()> call, float delay,
                                float repeatRate) {
  // A negative delay counts as 0. Even then the call waits for RunInvokes and does not run here.
  invocations_.push_back({Ref<Component>(&owner), &owner, std::move(call),
                          static_cast<double>(Time::time) + std::max(0.f, delay), repeatRate});
}

void CoroutineScheduler::CancelInvokes(const Component& owner) {
  for (Invocation& i : invocations_)
    if (i.ownerRaw == &owner) i.cancelled = true;
  Sweep();
}

bool CoroutineScheduler::IsInvoking(const Component& owner) const {
  return std::any_of(invocations_.begin(), invocations_.end(),
                     [&](const Invocation& i) { return !i.cancelled && i.ownerRaw == &owner; });
}

void CoroutineScheduler::RunInvokes() {
  ++running_;
  const size_t n = invocations_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invocations_[i].cancelled) continue;
    if (!invocations_[i].owner) {
      invocations_[i].cancelled = true;
      continue;
    }
    if (static_cast<double>(Time::time) < invocations_[i].at) continue;
    std::function<void()> call = invocations_[i].call;  // the call may add invocations
    // The entry is updated before the call, so a one-off no longer counts as pending inside its
    // own call. Repeats step from the due time: due at 2.0 with a rate of 0.5 and run at 2.1, the
    // next is due at 2.5. An entry runs at most once per pass, so a late one catches up over
    // several.
    if (invocations_[i].repeat > 0)
      invocations_[i].at += invocations_[i].repeat;
    else
      invocations_[i].cancelled = true;
    call();
  }
  --running_;
  Sweep();
}

}  // namespace eng
