/*
 * Turns mouse state into callbacks on UiPointerHandler components. A press raycasts the draw list
 * from the top, climbs from the hit object to the nearest press, click and drag handlers, and
 * stores them. Later Process calls use those stored handlers until the release, even when the
 * pointer has left them. Scrolling looks up its target anew and keeps no state, while the
 * selection outlives the release.
 */
#include "platform/ui/event_system.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace eng {

namespace {

// Handlers are held from press to release and may be disabled in between, even by the callback
// just run, so Process checks this right before a call.
bool Alive(const Ref<Component>& c) { return c && c->isActiveAndEnabled(); }
UiPointerHandler* H(const Ref<Component>& c) { return dynamic_cast<UiPointerHandler*>(c.get()); }

Selectable* SelectableAt(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (Selectable* s : t->gameObject().GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

}  // namespace

Component* FindUiHandler(GameObject* from, unsigned events) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (Component* c : t->gameObject().GetComponents<Component>()) {
      auto* h = dynamic_cast<UiPointerHandler*>(c);
      // One shared bit is enough: a component reporting kDown | kClick (5) matches a search for
      // kDown, as 5 & 1 = 1. An inactive match is passed over and the climb goes on.
      if (h && (h->HandledUiEvents() & events) && c->isActiveAndEnabled()) return c;
    }
  return nullptr;
}

EventSystem* EventSystem::current() {
  static EventSystem system;
  return &system;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selected_.get() == object) return;
  if (GameObject* old = selected_.get())
    for (Component* c : old->GetComponents<Component>())
      if (auto* h = dynamic_cast<UiPointerHandler*>(c)) h->OnUiDeselect();
  // Changed between the two loops, so OnUiDeselect still sees the old object as current and
  // OnUiSelect sees the new one.
  selected_ = object;
  if (object)
    for (Component* c : object->GetComponents<Component>())
      if (auto* h = dynamic_cast<UiPointerHandler*>(c)) h->OnUiSelect();
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screen) const {
  std::vector<RaycastResult> out;
  const auto list = UiSystem::DrawList();
  // Walks from the last drawn item to the first. Testing before the decrement ends the loop at 0
  // without wrapping, also for an empty list.
  for (size_t i = list.size(); i-- > 0;) {
    const UiDrawItem& item = list[i];
    Graphic* g = item.graphic;
    if (!g->raycastTarget || !item.blocksRaycasts) continue;
    // Invisible groups (alpha 0) let presses through.
    if (item.alpha <= 0.f) continue;
    if (item.clip && !(screen.x >= item.clip->x && screen.y >= item.clip->y &&
                       screen.x <= item.clip->xMax() && screen.y <= item.clip->yMax()))
      continue;
    const Mat4& m = g->transform().localToWorldMatrix();
    if (glm::determinant(m) == 0.f) continue;  // scaled to nothing
    // The point is moved into the graphic's own space, so rotated and scaled graphics can test it
    // against an upright rectangle.
    const Vec2 local(glm::inverse(m) * Vec4(screen, 0, 1));
    if (!g->RaycastLocal(local)) continue;
    out.push_back({&g->gameObject(), g, item.sortingOrder, int(i)});
  }
  return out;
}

GameObject* EventSystem::RaycastTop(const Vec2& screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject() const {
  return RaycastTop(Vec2(Input::mousePosition())) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const Touch& t : Input::touches())
    if (t.fingerId == pointerId) return RaycastTop(t.position) != nullptr;
  // An id that matches no current touch falls back to the mouse position.
  return IsPointerOverGameObject();
}

// Handlers are dropped silently: no pointer-up, end-drag or deselect callback is sent.
void EventSystem::Reset() {
  data_ = PointerEventData{};
  pressHandler_.reset();
  dragHandler_.reset();
  clickHandler_.reset();
  selected_.reset();
  pressActive_ = false;
}

void EventSystem::Process() {
  if (!enabled) return;
  const Vec2 pos(Input::mousePosition());

  if (Input::GetMouseButtonDown(0)) {
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = pos;
    data_.clickTime = Time::unscaledTime;
    data_.eligibleForClick = true;
    data_.clickCount = 1;
    GameObject* hit = RaycastTop(pos);
    data_.pointerEnter = hit;
    // A press anywhere but on the selected control clears the selection first.
    Selectable* sel = SelectableAt(hit);
    if (selected_ && (!sel || &sel->gameObject() != selected_.get()))
      SetSelectedGameObject(nullptr);
    Component* press = FindUiHandler(hit, UiPointerHandler::kDown);
    // A component that handles only clicks still becomes the pressed object and gets the down and
    // up callbacks.
    if (!press) press = FindUiHandler(hit, UiPointerHandler::kClick);
    pressHandler_ = press;
    clickHandler_ = FindUiHandler(hit, UiPointerHandler::kClick);
    dragHandler_ = FindUiHandler(hit, UiPointerHandler::kDrag);
    data_.pointerPress = press ? &press->gameObject() : nullptr;
    data_.pointerDrag = dragHandler_ ? &dragHandler_->gameObject() : nullptr;
    // Set even when nothing was hit, and before the callbacks, so a Reset made inside one of them
    // is not undone here.
    pressActive_ = true;
    if (Alive(pressHandler_)) H(pressHandler_)->OnUiPointerDown(data_);
    if (Alive(dragHandler_)) H(dragHandler_)->OnUiInitializePotentialDrag(data_);
  } else if (pressActive_) {
    // Must come before the position is overwritten; the first delta is measured from the press
    // point.
    data_.delta = pos - data_.position;
    data_.position = pos;
    // The release frame counts too, so a quick flick that ends in this frame can still begin a
    // drag.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
      // At 192 dpi the default 10 becomes 20 pixels; below 96 dpi the factor stays 1.
      const float threshold = pixelDragThreshold * std::max(1.f, Screen::dpi / 96.f);
      if (!data_.dragging && Alive(dragHandler_) &&
          glm::length(pos - data_.pressPosition) >= threshold) {
        data_.dragging = true;
        H(dragHandler_)->OnUiBeginDrag(data_);
        // The drag belongs to someone else: the press is over, without a click.
        if (pressHandler_ && !(pressHandler_ == dragHandler_)) {
          if (Alive(pressHandler_)) H(pressHandler_)->OnUiPointerUp(data_);
          pressHandler_.reset();
          data_.eligibleForClick = false;
          data_.pointerPress.reset();
        }
      }
      if (data_.dragging && data_.delta != Vec2(0) && Alive(dragHandler_))
        H(dragHandler_)->OnUiDrag(data_);
    }
  }

  // Not part of the chain above, so a press and release within one frame are both handled.
  if (pressActive_ && Input::GetMouseButtonUp(0)) {
    data_.position = pos;
    if (Alive(pressHandler_)) H(pressHandler_)->OnUiPointerUp(data_);
    if (data_.eligibleForClick && Alive(clickHandler_)) {
      GameObject* over = RaycastTop(pos);
      // The release is raycast again and must lead to the same click handler; ending on another
      // child of the same button still clicks.
      if (FindUiHandler(over, UiPointerHandler::kClick) == clickHandler_.get())
        H(clickHandler_)->OnUiPointerClick(data_);
    }
    if (data_.dragging && Alive(dragHandler_)) H(dragHandler_)->OnUiEndDrag(data_);
    // Cleared only after the up, click and end-drag callbacks, which can therefore still see that
    // the press had become a drag.
    data_.dragging = false;
    pressHandler_.reset();
    dragHandler_.reset();
    clickHandler_.reset();
    data_.pointerPress.reset();
    pressActive_ = false;
  }

  const Vec2 wheel = Input::mouseScrollDelta();
  if (wheel != Vec2(0)) {
    Ref<Component> target = FindUiHandler(RaycastTop(pos), UiPointerHandler::kScroll);
    if (Alive(target)) {
      PointerEventData e;
      e.position = pos;
      H(target)->OnUiScroll(e, wheel);
    }
  }
}

}  // namespace eng
