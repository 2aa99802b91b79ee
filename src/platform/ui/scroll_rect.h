#pragma once
// A scroll view: content larger than its viewport, dragged with the finger (with
// inertia and an elastic edge) or scrolled with the wheel, and clipped to the
// viewport by a rectangular mask.
//
//   scroll->ScrollTo(levelButtonSlot);     // bring a child to the viewport's middle

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/ui/event_system.h"

namespace eng {

class RectTransform;

// Clips every graphic below it to its rectangle, for drawing and for presses.
class RectMask2D : public Component {
 public:
  Vec4 padding{0};        // left, bottom, right, top: shrinks the clip
  Rect ClipRect() const;  // screen pixels
};

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public UiPointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = false;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Elastic;
  float elasticity = 0.1f;  // seconds to settle back inside
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 40.f;   // canvas units per wheel notch
  Event<Vec2> onValueChanged;       // the normalised position

  void Awake() override;
  void OnEnable() override { laidOut_ = false; }
  void LateUpdate() override;

  // 0 at the bottom (left), 1 at the top (right) of the content.
  Vec2 normalizedPosition() const;
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetVerticalNormalizedPosition(float v);
  void SetHorizontalNormalizedPosition(float v);
  // Moves the content so the child (any element inside it) sits at the given point
  // of the viewport (0.5: the middle), kept within the content's bounds.
  void ScrollTo(const RectTransform& child, float viewportPoint = 0.5f);
  void StopMovement() { velocity_ = Vec2(0); }
  Vec2 velocity() const { return velocity_; }
  bool isDragging() const { return dragging_; }

  unsigned HandledUiEvents() const override { return kDrag | kScroll; }
  void OnUiInitializePotentialDrag(PointerEventData&) override { velocity_ = Vec2(0); }
  void OnUiBeginDrag(PointerEventData&) override;
  void OnUiDrag(PointerEventData&) override;
  void OnUiEndDrag(PointerEventData&) override;
  void OnUiScroll(PointerEventData&, const Vec2& delta) override;

  RectTransform* viewRect() const;

 private:
  // Content bounds and the viewport, both in the viewport's space.
  void Bounds(Rect& contentBounds, Rect& view) const;
  // How far the content has to move to be back inside (zero when it is).
  Vec2 Offset(const Vec2& delta) const;
  void MoveContent(const Vec2& anchored);
  Vec2 ContentPosition() const;

  bool dragging_ = false;
  bool laidOut_ = false;  // the layout has been brought up to date since enabling
  Vec2 pointerStart_{0};
  Vec2 contentStart_{0};
  Vec2 velocity_{0};
  Vec2 prevPosition_{0};
  Vec2 lastNormalized_{-1};
};

}  // namespace eng
