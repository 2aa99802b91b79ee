#pragma once
// The hidden developer console. In a development build it opens at start (unless
// `_testMode`, which waits for a long press on the element instead); in a release
// build developer messages are off (warnings and errors still print) and the
// console never opens.

#include <string>

#include "platform/core/component.h"
#include "platform/ui/event_system.h"

namespace golf {

class DebugManager : public eng::Component, public eng::UiPointerHandler {
 public:
  // Template of the console; empty: debugging begins without one.
  std::string _inGameDebugConsole = "UI/In Game Debug Console";
  float _holdDuration = 3.f;
  bool _testMode = false;
  bool _isPressed = false;
  bool _isDebugging = false;
  float _pressDuration = 0.f;

  void Awake() override;
  void Update() override;

  unsigned HandledUiEvents() const override { return kDown | kUp; }
  void OnUiPointerDown(eng::PointerEventData&) override;
  void OnUiPointerUp(eng::PointerEventData&) override;

 private:
  void BeginDebugging();
};

}  // namespace golf
