#pragma once
// The rectangle of an interface element inside its parent's rectangle: anchors
// (0..1 of the parent), a pivot (0..1 of itself), a size beyond the anchors' span
// and the pivot's offset from the anchors.
//
//   auto* rt = button->AddComponent<eng::RectTransform>();
//   rt->SetAnchors({0.5f, 0}, {0.5f, 0});   // bottom centre of the parent
//   rt->SetSizeDelta({600, 160});
//   rt->SetAnchoredPosition({0, 240});
//
// Canvas units: a screen-space canvas scales its content so that its rectangle is
// the screen, and an element's world position is its pivot in screen pixels. The
// object's Transform holds the element's pivot in its parent's space, so tweens and
// code that move the transform move the element (the anchored position follows).

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.f, 100.f};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  void SetAnchors(const Vec2& min, const Vec2& max) {
    anchorMin = min;
    anchorMax = max;
  }
  void SetSizeDelta(const Vec2& s) { sizeDelta = s; }
  void SetPivot(const Vec2& p) { pivot = p; }
  // Fills the parent (anchors 0..1, no size beyond them), inset by the margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Size in this element's units (the anchors' span plus sizeDelta).
  Vec2 size() const;
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // The element's rectangle in its own space: the pivot is at (0, 0).
  Rect rect() const;
  // The four corners in world space (screen pixels for screen-space canvases),
  // counter-clockwise from bottom-left.
  void GetWorldCorners(Vec3 out[4]) const;
  // The bounding rectangle of the world corners.
  Rect worldRect() const;
  // A screen point in this element's own space (its rect's coordinates).
  Vec2 ScreenToLocal(const Vec2& screen) const;
  bool ContainsScreenPoint(const Vec2& screen) const;

  RectTransform* parentRect() const;
  Canvas* canvas() const;  // the nearest canvas at or above this element

  // Places the transform from the anchors against the parent's present rectangle.
  // The UI system calls it for every element each frame, parents first.
  void Apply();

  // Anchored positions are kept while the parent resizes; this picks up moves made
  // directly on the transform.
  void SyncFromTransform();

  // Mixes everything the layout reads from this element into h.
  void HashLayoutInputs(uint64_t& h) const;

 private:
  Vec2 AnchorReference() const;  // the point anchoredPosition is measured from
  Vec2 anchored_{0};
  Vec3 written_{0};  // the local position last written, to see outside moves
  bool wrote_ = false;
};

}  // namespace eng
