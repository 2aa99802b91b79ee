#pragma once
// Runs the engine's timed sequences and delayed calls. Each sequence is a stack of
// coroutine frames (a sequence awaiting another runs the inner one on top); the
// scheduler always resumes the innermost frame from its own loop, so chains of
// sequences never nest on the machine stack.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace eng {

class Component;

enum class SchedulerPhase { AfterUpdate, AfterFixedStep, EndOfFrame };

class CoroutineScheduler {
 public:
  CoroutineScheduler() = default;
  ~CoroutineScheduler();

  CoroutineHandle Start(Component& owner, Routine routine);
  void Stop(CoroutineHandle handle);
  void StopAllOf(const Component& owner);
  void StopAllOfObject(const class GameObject& object);
  bool IsRunning(CoroutineHandle handle) const;
  size_t runningCount() const;

  void Invoke(Component& owner, std::function<void()> call, float delay, float repeatRate);
  void CancelInvokes(const Component& owner);
  bool IsInvoking(const Component& owner) const;

  void Run(SchedulerPhase phase);
  void RunInvokes();

 private:
  struct Record {
    uint64_t id;
    Ref<Component> owner;
    const Component* ownerRaw;
    std::vector<Routine::Handle> stack;
    bool stopped = false;
  };
  struct Invocation {
    Ref<Component> owner;
    const Component* ownerRaw;
    std::function<void()> call;
    double at;
    float repeat;
    bool cancelled = false;
  };
  // Resumes a record until it waits on something not yet satisfied or ends.
  void Drive(Record& r);
  bool Ready(const WaitState& w, SchedulerPhase phase) const;
  bool Finished(uint64_t id) const;
  static void DestroyFrames(Record& r);
  void Sweep();

  // Owned one by one so a record stays put while sequences start others.
  std::vector<std::unique_ptr<Record>> records_;
  std::vector<Invocation> invocations_;
  uint64_t nextId_ = 0;
  int running_ = 0;  // nesting of Run/Drive; sweeping waits until 0
};

}  // namespace eng
