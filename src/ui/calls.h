#pragma once
// A button press (or an event) that calls one method of a component while the
// component is still there: a button can outlive the controller it calls, and a
// press that comes after a scene change must find nothing rather than crash.

#include <functional>

#include "platform/core/object.h"

namespace golf {

template <class T>
std::function<void()> CallOn(eng::Ref<T> target, void (T::*method)()) {
  return [target, method] {
    if (T* t = target.get()) (t->*method)();
  };
}

}  // namespace golf
