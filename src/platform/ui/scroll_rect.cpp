/*
 * Scrolls a content element inside a clipped viewport by drag, wheel, fling or code. Bounds gives
 * the content's box and the view in the viewport's space, Offset tells how far the content must
 * move to be back inside, and MoveContent writes the result. Drag events position the content
 * directly while LateUpdate samples its speed; after release LateUpdate springs it back or lets it
 * coast, and it also reports changes of the normalized position.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace eng {

namespace {

// Defined above the registrations because statics in one file are initialised in order, so the
// names are filled in before ScrollRect is registered.
const bool kNames = [] {
  EnumNames<ScrollMovement>::names = {{ScrollMovement::Unrestricted, "Unrestricted"},
                                      {ScrollMovement::Elastic, "Elastic"},
                                      {ScrollMovement::Clamped, "Clamped"}};
  return true;
}();

TypeRegistration<RectMask2D> regMask("RectMask2D",
                                     [](auto& t) { t.Field("padding", &RectMask2D::padding); });

TypeRegistration<ScrollRect> regScroll("ScrollRect", [](auto& t) {
  (void)kNames;
  t.Field("content", &ScrollRect::content);
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("movementType", &ScrollRect::movementType);
  t.Field("elasticity", &ScrollRect::elasticity);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
  t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
});

// The bounding box of an element's corners in another element's space.
Rect RectIn(const RectTransform& of, const RectTransform& space) {
  Vec3 c[4];
  of.GetWorldCorners(c);
  const Mat4 inv = glm::inverse(space.transform().localToWorldMatrix());
  // Starts inside out, so the first corner replaces both limits.
  Vec2 lo(1e30f), hi(-1e30f);
  for (auto& p : c) {
    const Vec2 q(inv * Vec4(p, 1));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace

// Padding is left, bottom, right, top in x, y, z, w. At a scale factor of 2, x = 10 and z = 5 move
// the left edge in by 20 pixels and take 30 off the width.
Rect RectMask2D::ClipRect() const {
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return {};
  Rect r = rt->worldRect();
  // Padding is in canvas units; the clip is in screen pixels.
  const Canvas* c = rt->canvas();
  const float k = c ? c->scaleFactor() : 1.f;
  r.x += padding.x * k;
  r.y += padding.y * k;
  r.width -= (padding.x + padding.z) * k;
  r.height -= (padding.y + padding.w) * k;
  // Padding larger than the rectangle gives an empty clip rather than a negative size.
  r.width = std::max(0.f, r.width);
  r.height = std::max(0.f, r.height);
  return r;
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::Awake() {
  // Comes first because viewRect falls back to this object's own RectTransform when no viewport is
  // set.
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  RectTransform* v = viewRect();
  if (v && !v->gameObject().GetComponent<RectMask2D>()) v->gameObject().AddComponent<RectMask2D>();
}

void ScrollRect::Bounds(Rect& cb, Rect& view) const {
  RectTransform* v = viewRect();
  RectTransform* c = content.get();
  if (!v || !c) {
    // Equal rectangles make Offset return zero, so callers need no separate check for missing
    // content.
    cb = view = {};
    return;
  }
  view = v->rect();
  cb = RectIn(*c, *v);
}

Vec2 ScrollRect::ContentPosition() const {
  RectTransform* c = content.get();
  return c ? c->anchoredPosition() : Vec2(0);
}

// An axis that is switched off keeps its present coordinate, whatever the caller asks for.
void ScrollRect::MoveContent(const Vec2& anchored) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 p = anchored;
  const Vec2 now = c->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p != now) c->SetAnchoredPosition(p);
}

// Tries out a move by delta and returns the correction still needed, zero when the content covers
// the view. With a view of 0..100 and content that would span -150..50, the top falls short by 50,
// so the result is +50 on that axis.
Vec2 ScrollRect::Offset(const Vec2& delta) const {
  Rect cb, view;
  Bounds(cb, view);
  Vec2 off(0);
  const Vec2 mn = cb.min() + delta, mx = cb.max() + delta;
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    const float size = mx[axis] - mn[axis];
    const float viewSize = view.max()[axis] - view.min()[axis];
    if (size <= viewSize) {
      // Short content rests against the top (or the left).
      const float want = axis == 1 ? view.max()[1] - mx[1] : view.min()[0] - mn[0];
      off[axis] = want;
    } else if (mn[axis] > view.min()[axis]) {
      off[axis] = view.min()[axis] - mn[axis];
    } else if (mx[axis] < view.max()[axis]) {
      off[axis] = view.max()[axis] - mx[axis];
    }
  }
  return off;
}

// Resistance when pulled past the edge.
static float Rubber(float overStretch, float viewSize) {
  // Grows ever more slowly and stays below viewSize: in a view of 500, a pull of 100 gives (1 - 1
  // / 1.11) * 500, about 49.5. The sign follows the pull, and the max avoids dividing by zero.
  return (1.f - 1.f / (std::fabs(overStretch) * 0.55f / std::max(viewSize, 1.f) + 1.f)) * viewSize *
         (overStretch < 0 ? -1.f : 1.f);
}

void ScrollRect::OnUiBeginDrag(PointerEventData& e) {
  RectTransform* v = viewRect();
  if (!v || !content) return;
  dragging_ = true;
  // From where the finger went down, so the content keeps up with it exactly.
  pointerStart_ = v->ScreenToLocal(e.pressPosition);
  contentStart_ = ContentPosition();
  // Touching the content stops a fling that is still running.
  velocity_ = Vec2(0);
}

void ScrollRect::OnUiDrag(PointerEventData& e) {
  RectTransform* v = viewRect();
  if (!dragging_ || !v || !content) return;
  const Vec2 local = v->ScreenToLocal(e.position);
  // Measured from the start of the drag instead of adding up steps, so rounding and edge
  // corrections do not pile up.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  // Offset expects a move from where the content is now, hence the subtraction.
  const Vec2 off = Offset(pos - ContentPosition());
  const Rect view = v->rect();
  if (movementType == ScrollMovement::Elastic) {
    // Adding off alone would put the content on the edge; taking away Rubber lets it stick out by
    // the damped amount. In a view of 500, pulled 100 too far, off is -100 and the content ends
    // about 49.5 past the edge.
    if (off.x != 0) pos.x -= Rubber(off.x, view.width) - off.x;
    if (off.y != 0) pos.y -= Rubber(off.y, view.height) - off.y;
  } else if (movementType == ScrollMovement::Clamped) {
    pos += off;
  }
  MoveContent(pos);
}

// velocity_ is left alone, so LateUpdate can carry on with it as the fling.
void ScrollRect::OnUiEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnUiScroll(PointerEventData&, const Vec2& delta) {
  if (!content) return;
  Vec2 d = delta;
  // Lets a sideways wheel movement drive a list that scrolls only vertically.
  if (vertical && !horizontal && d.y == 0) d.y = d.x;
  // Wheel up shows what is above: the content moves down.
  Vec2 pos = ContentPosition() + Vec2(-d.x, -d.y) * scrollSensitivity;
  // Elastic content is held at the edge here too, so the wheel does not stretch it.
  if (movementType != ScrollMovement::Unrestricted) pos += Offset(pos - ContentPosition());
  MoveContent(pos);
  velocity_ = Vec2(0);
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  if (!laidOut_) {
    // Just shown (or just built): the content and the viewport have not been laid out
    // yet, and their stale rectangles would spring the content away from the top.
    UiSystem::UpdateLayout();
    laidOut_ = true;
  }
  // Unscaled time keeps the scrolling alive while game time is slowed or paused.
  const float dt = Time::unscaledDeltaTime;
  // The drag speed below divides by dt, so a frame of zero length is skipped.
  if (dt > 0) {
    Vec2 pos = ContentPosition();
    const Vec2 off = Offset(Vec2(0));
    if (!dragging_) {
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType == ScrollMovement::Elastic && off[axis] != 0) {
          // Spring back inside over about `elasticity` seconds.
          const float k = 1.f - std::exp(-dt / std::max(0.01f, elasticity) * 3.f);
          // With dt = 1/60 and elasticity 0.1, k is 1 - exp(-0.5), about 0.39, so an overshoot of
          // 40 shrinks by about 16 in this frame.
          pos[axis] += off[axis] * k;
          // The exponential approach would never quite arrive, so a remainder under half a unit is
          // closed at once.
          if (std::fabs(off[axis] * (1 - k)) < 0.5f) pos[axis] += off[axis] * (1 - k);
          velocity_[axis] = 0;
        } else if (inertia) {
          // decelerationRate is the share of speed left after one second, whatever the frame rate:
          // 0.25 leaves half after half a second.
          velocity_[axis] *= std::pow(decelerationRate, dt);
          if (std::fabs(velocity_[axis]) < 1.f) velocity_[axis] = 0;
          pos[axis] += velocity_[axis] * dt;
        } else {
          velocity_[axis] = 0;
        }
      }
      if (movementType == ScrollMovement::Clamped) pos += Offset(pos - ContentPosition());
      MoveContent(pos);
    } else if (inertia) {
      // Follow the finger's speed, smoothed, for the fling on release.
      const Vec2 v = (pos - prevPosition_) / dt;
      // At 60 frames a second each frame adds about a sixth of the new speed. Holding the finger
      // still lets velocity_ fade, so a pause before release gives a weaker fling. The min keeps a
      // long frame from overshooting.
      velocity_ = glm::mix(velocity_, v, std::min(1.f, dt * 10.f));
    }
    // Stored after any move, so the next frame's drag speed covers only what happened in between.
    prevPosition_ = ContentPosition();
  }
  const Vec2 n = normalizedPosition();
  if (n != lastNormalized_) {
    if (lastNormalized_.x >= 0) onValueChanged.Invoke(n);
    lastNormalized_ = n;
  }
}

// 1 is the top and 0 the bottom, or 0 the left and 1 the right. With a view of 0..100 and content
// at -200..100, 200 units are hidden and y is 200 / 200 = 1. Content that fits reports top left,
// and an overstretched one goes outside 0..1.
Vec2 ScrollRect::normalizedPosition() const {
  Rect cb, view;
  Bounds(cb, view);
  Vec2 n(0);
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = (cb.max()[axis] - cb.min()[axis]) - (view.max()[axis] - view.min()[axis]);
    if (hidden <= 0.f) {
      n[axis] = axis == 1 ? 1.f : 0.f;
      continue;
    }
    n[axis] = (view.min()[axis] - cb.min()[axis]) / hidden;
  }
  return n;
}

// With 200 units hidden, going from 1 to 0.25 raises the content by 0.75 * 200 = 150. Content that
// fits is left where it is.
void ScrollRect::SetVerticalNormalizedPosition(float value) {
  Rect cb, view;
  Bounds(cb, view);
  const float hidden = cb.height - view.height;
  if (hidden <= 0.f) return;
  const float now = (view.y - cb.y) / hidden;
  Vec2 pos = ContentPosition();
  // Content moves opposite to the window over it.
  pos.y -= (Clamp01(value) - now) * hidden;
  // MoveContent ignores an axis that is switched off, so it is switched on for this one call and
  // then restored; code can thus scroll an axis the user cannot.
  const bool v = vertical;
  vertical = true;
  MoveContent(pos);
  vertical = v;
  velocity_ = Vec2(0);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  Rect cb, view;
  Bounds(cb, view);
  const float hidden = cb.width - view.width;
  if (hidden <= 0.f) return;
  const float now = (view.x - cb.x) / hidden;
  Vec2 pos = ContentPosition();
  pos.x -= (Clamp01(value) - now) * hidden;
  // Same temporary switch as in the vertical setter.
  const bool h = horizontal;
  horizontal = true;
  MoveContent(pos);
  horizontal = h;
  velocity_ = Vec2(0);
}

void ScrollRect::ScrollTo(const RectTransform& child, float viewportPoint) {
  RectTransform* v = viewRect();
  if (!v || !content) return;
  // The child's corners are read next, so a list that was just built has to be laid out first.
  Canvas::ForceUpdateCanvases();
  const Rect childRect = RectIn(child, *v);
  const Rect view = v->rect();
  // One value serves both axes: 0 puts the child's centre on the left and bottom edges, 0.5 in the
  // middle, 1 on the right and top edges.
  const Vec2 target = view.min() + (view.max() - view.min()) * viewportPoint;
  Vec2 pos = ContentPosition() + (target - childRect.center());
  // Stay within the content unless it is free to go anywhere.
  if (movementType != ScrollMovement::Unrestricted) {
    const Vec2 save = ContentPosition();
    pos += Offset(pos - save);
  }
  MoveContent(pos);
  // Stops a running fling from carrying the content away from the child.
  velocity_ = Vec2(0);
  Canvas::ForceUpdateCanvases();
}

}  // namespace eng
