/*
 * Carries out the parts of a component that need the engine: switching it on and off, its timed
 * sequences and delayed calls, and its type lookup. Sequences and calls are handed to the engine's
 * one scheduler with this component as their owner, which is how they are found again to be
 * cancelled.
 */
#include "platform/core/component.h"

#include "platform/core/coroutine_scheduler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace eng {

uint64_t Component::idleEpoch_ = 0;

Component::~Component() = default;

// Reaching this body sets the idle bit, so an override that calls the base version marks itself
// idle too.
void Component::FixedUpdate() { MarkIdle(kFixedUpdate); }
void Component::Update() { MarkIdle(kUpdate); }
void Component::LateUpdate() { MarkIdle(kLateUpdate); }

bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !life_.destroyed;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored even on an inactive object, but the engine is told only when the object is
  // active in the hierarchy.
  if (!gameObject_->activeInHierarchy() || life_.destroyed) return;
  if (enabled)
    Engine::Get().ActivateComponent(*this);
  else
    Engine::Get().DeactivateComponent(*this);
}

CoroutineHandle Component::StartCoroutine(Routine routine) {
  // Only the object's state counts here: a disabled component on an active object can still start
  // a sequence.
  if (!gameObject_->activeInHierarchy()) {
    Log::Warning("sequence", "StartCoroutine on inactive object '", gameObject_->name, "' ignored");
    return {};
  }
  return Engine::Get().scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle) { Engine::Get().scheduler().Stop(handle); }
void Component::StopAllCoroutines() { Engine::Get().scheduler().StopAllOf(*this); }
bool Component::IsRunning(CoroutineHandle handle) const {
  return Engine::Get().scheduler().IsRunning(handle);
}

void Component::Invoke(std::function<void()> call, float delay) {
  Engine::Get().scheduler().Invoke(*this, std::move(call), delay, 0.f);
}
void Component::InvokeRepeating(std::function<void()> call, float delay, float repeatRate) {
  // A rate of 0 would make the scheduler treat the call as a one-off, hence the small positive
  // minimum.
  Engine::Get().scheduler().Invoke(*this, std::move(call), delay, std::max(repeatRate, 1e-4f));
}
void Component::CancelInvoke() { Engine::Get().scheduler().CancelInvokes(*this); }
bool Component::IsInvoking() const { return Engine::Get().scheduler().IsInvoking(*this); }

const TypeInfo* Component::typeInfo() const { return TypeRegistry::Find(typeid(*this)); }

std::string Component::typeName() const {
  const TypeInfo* t = typeInfo();
  return t ? t->name : std::string(typeid(*this).name());
}

}  // namespace eng
