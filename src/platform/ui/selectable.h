#pragma once
// Interface controls: buttons, toggles and sliders. Each tints its target graphic
// by state (normal, pressed, selected, disabled) and, if asked, shrinks a little
// while pressed, as touch games do. A control that is not interactable (itself, or
// through a canvas group above it) still takes presses, so nothing underneath
// reacts, but does nothing with them.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/ui/event_system.h"

namespace eng {

class Graphic;
class RectTransform;

struct ColorBlock {
  eng::Color normalColor = eng::Color::White();
  eng::Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  eng::Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  eng::Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
  eng::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;
};

enum class SelectionTransition { None, ColorTint };

class Selectable : public Component, public UiPointerHandler {
 public:
  bool interactable = true;
  SelectionTransition transition = SelectionTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // none: the graphic on this object
  float pressedScale = 1.f;    // visual size while pressed (1: no change)

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  bool IsInteractable() const;  // own switch and the canvas groups above
  void SetInteractable(bool on) { interactable = on; }
  bool GetInteractable() const { return interactable; }
  bool IsPressed() const { return pressed_; }
  // The scale the subtree is drawn at (press feedback).
  float visualScale() const { return visualScale_; }
  void Select();

  unsigned HandledUiEvents() const override { return kDown | kUp; }
  void OnUiPointerDown(PointerEventData&) override;
  void OnUiPointerUp(PointerEventData&) override;
  void OnUiSelect() override { selected_ = true; }
  void OnUiDeselect() override { selected_ = false; }

 protected:
  Graphic* Target() const;
  eng::Color StateColor() const;
  bool pressed_ = false;
  bool selected_ = false;
  float visualScale_ = 1.f;
  bool first_ = true;
};

class Button : public Selectable {
 public:
  Button() { pressedScale = 0.95f; }
  Event<> onClick;

  // Presses the button as a tap would (selects it, then clicks), if interactable.
  void Press();

  unsigned HandledUiEvents() const override { return kDown | kUp | kClick; }
  void OnUiPointerClick(PointerEventData&) override;
};

class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;  // the check mark, shown while on
  Event<bool> onValueChanged;
  bool fadeGraphic = true;  // a short fade; off shows and hides at once

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void Press();

  void Start() override;
  void LateUpdate() override;
  unsigned HandledUiEvents() const override { return kDown | kUp | kClick; }
  void OnUiPointerClick(PointerEventData&) override;

 private:
  bool isOn_ = true;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  SliderDirection direction = SliderDirection::LeftToRight;
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Start() override;
  void LateUpdate() override;
  unsigned HandledUiEvents() const override { return kDown | kUp | kDrag; }
  void OnUiPointerDown(PointerEventData&) override;
  void OnUiInitializePotentialDrag(PointerEventData& e) override { e.Use(); }
  void OnUiDrag(PointerEventData&) override;
  // Places the fill and handle for the present value.
  void UpdateVisuals();

 private:
  void Set(float v, bool notify);
  void SetFromPointer(const Vec2& screen);
  float ClampValue(float v) const;
  float min_ = 0.f, max_ = 1.f, value_ = 0.f;
  bool whole_ = false;
};

}  // namespace eng
