/*
 * Keeps one shared list of enabled BackActions and hands each Back press to a single one of them.
 * Every component checks the key in its own Update, but only the one that Top picks goes on to
 * Dispatch, which marks the frame as handled and then performs the action.
 */
#include "platform/ui/back_action.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/selectable.h"

namespace eng {

namespace {

struct BackStack {
  std::vector<BackAction*> actions;
  uint64_t nextSequence = 0;
  long handledFrame = -1;
};

BackStack& Stack() {
  static BackStack s;
  return s;
}

// The sequence counter is left running, so later numbers stay higher than earlier ones.
ResetHook g_reset{"BackAction", [] {
                    Stack().actions.clear();
                    Stack().handledFrame = -1;
                  }};

void Unlist(BackAction* a) {
  auto& v = Stack().actions;
  v.erase(std::remove(v.begin(), v.end(), a), v.end());
}

}  // namespace

// Each enable takes a new number, so switching a panel off and on moves it above others of equal
// priority. listed_ keeps it from being listed twice.
void BackAction::OnEnable() {
  sequence_ = ++Stack().nextSequence;
  if (!listed_) Stack().actions.push_back(this);
  listed_ = true;
}

void BackAction::OnDisable() {
  Unlist(this);
  listed_ = false;
}

void BackAction::OnDestroy() {
  Unlist(this);
  listed_ = false;
}

BackAction* BackAction::Top() {
  BackAction* top = nullptr;
  for (BackAction* a : Stack().actions) {
    if (!a->isActiveAndEnabled()) continue;
    // Priority 5 with sequence 1 beats priority 0 with sequence 9; the sequence only settles ties.
    if (!top || a->priority > top->priority ||
        (a->priority == top->priority && a->sequence_ > top->sequence_))
      top = a;
  }
  return top;
}

bool BackAction::BackPressedThisFrame() {
  // SDL names a phone's Back key "AC Back".
  return Input::GetKeyDown("escape") || Input::GetKeyDown("ac back");
}

void BackAction::Perform() {
  if (button) {
    // A button that cannot be pressed still uses up the press: neither onBack nor closeObject is
    // tried.
    if (button->IsInteractable()) button->Press();
    return;
  }
  if (onBack.listenerCount() > 0) {
    onBack.Invoke();
    return;
  }
  if (closeObject) gameObject().SetActive(false);
}

bool BackAction::Dispatch() {
  BackAction* top = Top();
  if (!top) return false;
  // Marked before Perform, because that may enable another action whose Update still runs this
  // frame and sees the same key. Dispatch does not check the mark itself, so direct calls are not
  // limited to one per frame.
  Stack().handledFrame = Time::frameCount;
  top->Perform();
  return true;
}

void BackAction::Update() {
  // Every action looks at the key; only the top one answers, once per frame.
  if (Stack().handledFrame == Time::frameCount || !BackPressedThisFrame()) return;
  if (Top() != this) return;
  Dispatch();
}

namespace {
TypeRegistration<BackAction> g_reg("BackAction", [](auto& t) {
  t.Field("button", &BackAction::button);
  t.Field("closeObject", &BackAction::closeObject);
  t.Field("priority", &BackAction::priority);
  t.Method("Perform", &BackAction::Perform);
});
}  // namespace

}  // namespace eng
