/*
 * Drives the state, visual feedback and input of buttons, toggles and sliders, and registers them
 * for reflection. Pointer events and Press calls change flags or values; LateUpdate then turns
 * these into a tint, a press scale, the check mark's alpha or the slider's anchors. The base class
 * owns the pressed and selected flags, so Toggle and Slider run Selectable::LateUpdate before
 * their own work. Slider values go through Set, which clamps, moves the visuals and only then
 * notifies.
 */
#include "platform/ui/selectable.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace eng {

namespace {

// Filled in by running the lambda during static initialisation. It stands above the registrations
// because statics in one source file are initialised from top to bottom, so the names exist before
// a type is registered.
const bool kNames = [] {
  EnumNames<SelectionTransition>::names = {{SelectionTransition::None, "None"},
                                           {SelectionTransition::ColorTint, "ColorTint"}};
  EnumNames<SliderDirection>::names = {{SliderDirection::LeftToRight, "LeftToRight"},
                                       {SliderDirection::RightToLeft, "RightToLeft"},
                                       {SliderDirection::BottomToTop, "BottomToTop"},
                                       {SliderDirection::TopToBottom, "TopToBottom"}};
  return true;
}();

// Shared by the three controls. The casts turn Selectable's member pointers into pointers to
// members of T, which is the type being registered.
template <class T>
void SelectableFields(TypeBuilder<T>& t) {
  t.Property("interactable", static_cast<bool (T::*)() const>(&Selectable::GetInteractable),
             static_cast<void (T::*)(bool)>(&Selectable::SetInteractable));
  t.Field("transition", &Selectable::transition);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("pressedScale", &Selectable::pressedScale);
}

TypeRegistration<Button> regButton("Button", [](auto& t) {
  (void)kNames;
  SelectableFields(t);
  t.Method("Press", &Button::Press);
});

TypeRegistration<Toggle> regToggle("Toggle", [](auto& t) {
  SelectableFields(t);
  t.Field("graphic", &Toggle::graphic);
  t.Field("fadeGraphic", &Toggle::fadeGraphic);
  // Bound to the silent setter, so writing the property through reflection does not call
  // onValueChanged.
  t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
  t.Method("Press", &Toggle::Press);
});

TypeRegistration<Slider> regSlider("Slider", [](auto& t) {
  SelectableFields(t);
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("direction", &Slider::direction);
  t.Property("minValue", &Slider::minValue, &Slider::SetMinValue);
  t.Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
  t.Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers);
  // The value is clamped to the range held at that moment, so the range has to be set first: with
  // the default 0..1, a value of 5 is stored as 1.
  t.Property("value", &Slider::value, &Slider::SetValueWithoutNotify);
});

// Scales alpha as well, so colorMultiplier also changes how opaque the tint is.
Color Mul(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }

}  // namespace

// ---- selectable --------------------------------------------------------------

void Selectable::Awake() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

bool Selectable::IsInteractable() const {
  return interactable && GroupStateOf(gameObject()).interactable;
}

Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponent<Graphic>();
}

// The order of the tests is the priority: disabled hides pressed, and pressed hides selected.
Color Selectable::StateColor() const {
  if (!IsInteractable()) return colors.disabledColor;
  if (pressed_) return colors.pressedColor;
  if (selected_) return colors.selectedColor;
  return colors.normalColor;
}

void Selectable::LateUpdate() {
  const float dt = Time::unscaledDeltaTime;
  if (transition == SelectionTransition::ColorTint) {
    if (Graphic* g = Target()) {
      const Color want = Mul(StateColor(), colors.colorMultiplier);
      // A share of the remaining distance, not of the whole fade: at dt 0.016 and a fadeDuration
      // of 0.1 each frame closes 16% of the gap. The first frame, or a fadeDuration of zero, jumps
      // straight to the colour.
      const float k =
          first_ || colors.fadeDuration <= 0.f ? 1.f : Clamp01(dt / colors.fadeDuration);
      g->tint = Lerp(g->tint, want, k);
    }
  }
  const float wantScale = pressed_ && IsInteractable() ? pressedScale : 1.f;
  // Eases towards the press size in about a twentieth of a second.
  const float k = first_ ? 1.f : 1.f - std::exp(-dt * 30.f);
  // The exponential makes the easing independent of frame rate. With dt 1/30, k is about 0.63, so
  // a scale of 1 heading for 0.95 becomes about 0.968.
  visualScale_ += (wantScale - visualScale_) * k;
  // Easing alone only approaches the target, so the last sliver is snapped to give an exact scale
  // at rest.
  if (std::fabs(visualScale_ - wantScale) < 1e-4f) visualScale_ = wantScale;
  first_ = false;
}

// Drops a press that was under way and sets first_, so the control comes back in its proper state
// at once instead of fading into it.
void Selectable::OnDisable() {
  pressed_ = false;
  visualScale_ = 1.f;
  first_ = true;
}

void Selectable::Select() { EventSystem::current()->SetSelectedGameObject(&gameObject()); }

void Selectable::OnUiPointerDown(PointerEventData& e) {
  if (e.button != 0) return;
  if (IsInteractable()) Select();
  // Set even when not interactable; StateColor and LateUpdate test IsInteractable themselves
  // before they show the press.
  pressed_ = true;
}

void Selectable::OnUiPointerUp(PointerEventData&) { pressed_ = false; }

// ---- button ------------------------------------------------------------------

void Button::OnUiPointerClick(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable() || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::Press() {
  if (!IsInteractable() || !isActiveAndEnabled()) {
    Log::Info("ui", "button \"", gameObject().name, "\" is not interactable; press ignored");
    return;
  }
  Select();
  onClick.Invoke();
}

// ---- toggle ------------------------------------------------------------------

void Toggle::Start() {
  // Sets the check mark outright, so a toggle does not fade in or out when it starts.
  if (Graphic* g = graphic.get()) g->alphaMultiplier = isOn_ ? 1.f : 0.f;
}

void Toggle::SetIsOn(bool on) {
  // Setting the present state again tells no listener. Otherwise the state is stored before the
  // event, so a listener that reads isOn sees the new one.
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) { isOn_ = on; }

void Toggle::Press() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  Select();
  SetIsOn(!isOn_);
}

void Toggle::OnUiPointerClick(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable() || !isActiveAndEnabled()) return;
  SetIsOn(!isOn_);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  if (Graphic* g = graphic.get()) {
    const float want = isOn_ ? 1.f : 0.f;
    // A full fade takes 0.1 seconds: at dt 0.02 the alpha moves by 0.2 a frame, five frames from
    // hidden to shown.
    g->alphaMultiplier =
        fadeGraphic ? MoveTowards(g->alphaMultiplier, want, Time::unscaledDeltaTime / 0.1f) : want;
  }
}

// ---- slider ------------------------------------------------------------------

float Slider::ClampValue(float v) const {
  // NaN and infinity fall back to the minimum, as NaN would pass through the clamp.
  if (!std::isfinite(v)) v = min_;
  // The minimum may be larger than the maximum, while std::clamp requires its bounds in order.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  const float nv = ClampValue(v);
  // Compared after clamping and rounding, so a drag from 3.6 to 4.2 on a whole-number slider stays
  // at 4 and notifies once at most.
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  min_ = whole_ ? std::round(v) : v;
  Set(value_, true);
  // Needed even when the value stays the same, since Set then returns early: with 0..10 and value
  // 5, raising the minimum to 4 moves the handle from 0.5 to about 0.17.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  max_ = whole_ ? std::round(v) : v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  if (on) {
    min_ = std::round(min_);
    max_ = std::round(max_);
  }
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // An empty range has no position to work out and would divide by zero.
  if (max_ == min_) return 0.f;
  return InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(min_, max_, Clamp01(t))); }

void Slider::Start() { UpdateVisuals(); }

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

// Writes the anchors along the slider's axis and keeps those across it. At 0.3 a reversed slider
// fills from 0.7 to 1 and puts its handle at 0.7.
void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* f = fillRect.get()) {
    Vec2 mn = f->anchorMin, mx = f->anchorMax;
    if (reverse) {
      mn[axis] = 1.f - t;
      mx[axis] = 1.f;
    } else {
      mn[axis] = 0.f;
      mx[axis] = t;
    }
    f->anchorMin = mn;
    f->anchorMax = mx;
  }
  if (RectTransform* h = handleRect.get()) {
    Vec2 mn = h->anchorMin, mx = h->anchorMax;
    mn[axis] = mx[axis] = reverse ? 1.f - t : t;
    h->anchorMin = mn;
    h->anchorMax = mx;
  }
}

void Slider::SetFromPointer(const Vec2& screen) {
  // Along the area the handle (or the fill) moves in: its parent, else the slider.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
  // The anchors are fractions of the parent, so the pointer has to be measured in that same
  // rectangle.
  if (!area) area = gameObject().GetComponent<RectTransform>();
  if (!area) return;
  const Rect r = area->rect();
  const Vec2 p = area->ScreenToLocal(screen);
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // With a left edge of -100, a width of 200 and the pointer at 50 this gives 0.75. The tiny lower
  // bound avoids dividing by a zero size.
  float t =
      vertical ? (p.y - r.y) / std::max(r.height, 1e-6f) : (p.x - r.x) / std::max(r.width, 1e-6f);
  t = Clamp01(t);
  // Undoes the flip that UpdateVisuals applies, so the handle lands under the pointer.
  if (reverse) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::OnUiPointerDown(PointerEventData& e) {
  Selectable::OnUiPointerDown(e);
  if (e.button != 0 || !IsInteractable()) return;
  // The value jumps to the pressed point at once, before any drag.
  SetFromPointer(e.position);
}

void Slider::OnUiDrag(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetFromPointer(e.position);
}

}  // namespace eng
