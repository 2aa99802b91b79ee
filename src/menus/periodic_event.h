#pragma once
// Raises its event after an initial delay and then at a steady rate, on game time,
// for as long as the component lives (a button that nudges itself every few seconds).

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace golf {

class PeriodicEvent : public eng::Component {
 public:
  eng::Event<> _action;
  float _initialDelay = 1.f;  // seconds
  float _repeatDelay = 3.f;   // seconds; 0 or less raises it once

  void Awake() override;
};

}  // namespace golf
