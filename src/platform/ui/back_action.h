#pragma once
// What the Back key does (Escape on a desktop, the Back button of a phone).
//
// Put a BackAction on anything that should answer Back: a panel's root, a screen,
// or an object that lives as long as a level. While it is active and enabled it
// stands on one stack with every other; a press goes to the top one only (the
// highest `priority`, then the one enabled last), so the panel opened last closes
// first and whatever lies underneath waits for the next press.
//
//   auto* back = panel.AddComponent<eng::BackAction>();  // Back closes the panel
//   back->button = closeButton;                           // ... or presses its button
//   back->onBack.AddListener([] { OpenPause(); });        // ... or runs anything
//
// What the top action does, in this order: presses `button` when one is set (and
// does nothing while that button is not interactable); otherwise invokes `onBack`
// when it has listeners; otherwise deactivates its own object when `closeObject` is
// set. With none of these it only holds Back, so a panel that must be answered by
// its own buttons keeps the press from reaching what lies under it.
//
// At most one action runs per frame, so an action that opens another panel does not
// see that panel close again in the same frame.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace eng {

class Button;

class BackAction : public Component {
 public:
  Ref<Button> button;
  Event<> onBack;
  bool closeObject = true;
  int priority = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Runs this action now, as a Back press would.
  void Perform();

  // The action a Back press would reach now (nullptr when none is active).
  static BackAction* Top();
  // Delivers one Back press to the top action; false when none took it. The
  // components deliver key presses themselves; this is for code and tests.
  static bool Dispatch();
  // Whether this frame's keys hold a Back press.
  static bool BackPressedThisFrame();

 private:
  uint64_t sequence_ = 0;
  bool listed_ = false;
};

}  // namespace eng
