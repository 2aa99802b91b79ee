#pragma once
// What a pointer callback is told about the press, drag or release that reached it.
// Used by the interface toolkit and by pointer callbacks on 3D colliders.

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {

class GameObject;

struct PointerEventData {
  // Screen pixels, origin bottom-left, y up.
  Vec2 position{0};
  Vec2 delta{0};          // movement since the previous frame
  Vec2 pressPosition{0};  // where the press began
  // 0 for the mouse (and the first finger when touches stand in for it); touches
  // carry their finger id + 1.
  int pointerId = 0;
  int button = 0;  // 0 left / finger, 1 right, 2 middle
  int clickCount = 0;
  float clickTime = 0.f;  // unscaled time of the press
  bool dragging = false;
  bool eligibleForClick = false;
  // The objects that took the press and the drag (interface or 3D).
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerEnter;
  // Set by a handler that consumed the event.
  bool used = false;
  void Use() { used = true; }
};

}  // namespace eng
