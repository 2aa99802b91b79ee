#pragma once
// Pointer routing for the interface. Once per frame, after input, the press of the
// primary pointer (the mouse, or the first finger) goes to the top-most element
// under it: canvases by sorting order, then later siblings over earlier ones. The
// element's nearest ancestor that handles presses takes it (a button under its
// label text, a scroll view under its cards). A drag past a few pixels goes to the
// nearest ancestor that handles drags; if that is another element, the press is
// cancelled and gives no click. A release over the element that took the press is a
// click.
//
// The selected element: pressing an interactable control selects it, and it stays
// selected after the release until the next press elsewhere (pressing anything that
// is not a control, or nothing, clears it). Click listeners can therefore ask which
// control was pressed:
//
//   GameObject* pressed = eng::EventSystem::current()->currentSelectedGameObject();
//
// Presses that land on an interface element do not reach the 3D scene.

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/input/pointer_event.h"

namespace eng {

class GameObject;
class Graphic;
class Component;

// Implemented by components that take pointer events from the interface.
class UiPointerHandler {
 public:
  enum : unsigned {
    kDown = 1,
    kUp = 2,
    kClick = 4,
    kDrag = 8,
    kScroll = 16,
  };
  virtual ~UiPointerHandler() = default;
  virtual unsigned HandledUiEvents() const = 0;
  virtual void OnUiPointerDown(PointerEventData&) {}
  virtual void OnUiPointerUp(PointerEventData&) {}
  virtual void OnUiPointerClick(PointerEventData&) {}
  virtual void OnUiInitializePotentialDrag(PointerEventData&) {}
  virtual void OnUiBeginDrag(PointerEventData&) {}
  virtual void OnUiDrag(PointerEventData&) {}
  virtual void OnUiEndDrag(PointerEventData&) {}
  virtual void OnUiScroll(PointerEventData&, const Vec2& /*scrollDelta*/) {}
  // Selection changes (controls only).
  virtual void OnUiSelect() {}
  virtual void OnUiDeselect() {}
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  int drawIndex = 0;  // higher is drawn later (on top)
};

class EventSystem {
 public:
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* object);

  // Whether the primary pointer is over an element that takes presses.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;
  // Elements under a screen point, top-most first.
  std::vector<RaycastResult> RaycastAll(const Vec2& screen) const;
  GameObject* RaycastTop(const Vec2& screen) const;

  // Pixels the pointer moves before a press becomes a drag (scaled by the
  // screen's density against a 96 dpi desktop).
  float pixelDragThreshold = 10.f;
  bool enabled = true;

  // The object that took the press now held, if any.
  GameObject* pressedObject() const { return data_.pointerPress.get(); }
  bool dragging() const { return data_.dragging; }

  // Applies this frame's input. Run by the interface system after input.
  void Process();
  // Forgets presses, drags and the selection (scene changes, tests).
  void Reset();

 private:
  PointerEventData data_;
  Ref<Component> pressHandler_;
  Ref<Component> dragHandler_;
  Ref<Component> clickHandler_;
  Ref<GameObject> selected_;
  bool pressActive_ = false;
};

// The nearest component at or above `from` that handles any of the given events.
Component* FindUiHandler(GameObject* from, unsigned events);

}  // namespace eng
