/*
 * Turns anchors, pivot and anchored position into the local position of the object's Transform,
 * and turns outside moves of that Transform back into an anchored position. Apply records what it
 * wrote in written_; if the transform differs later, SyncFromTransform takes the difference as a
 * move and updates anchored_. While wrote_ is false, anchored_ is the authority and the transform
 * is not read back. Sizes are not cached but worked out up the chain of parents at each call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace eng {

namespace {
TypeRegistration<RectTransform> reg("RectTransform", [](auto& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Property("anchoredPosition", &RectTransform::anchoredPosition,
             &RectTransform::SetAnchoredPosition);
  t.ExecutionOrder(-900);
});
}  // namespace

// Looks at the direct parent only. If that has no RectTransform the result is null, and the
// anchors then add no span and measure from the origin.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

// Anchors 0..1 in a parent 800 wide with sizeDelta.x of -40 give 760; when both anchors coincide,
// the size is just sizeDelta.
Vec2 RectTransform::size() const {
  Vec2 span(0);
  if (RectTransform* p = parentRect()) span = (anchorMax - anchorMin) * p->size();
  return span + sizeDelta;
}

// Solves size() for sizeDelta: 760 wanted over a span of 800 stores -40. The pivot stays put and
// the edges move around it.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float s) {
  Vec2 span(0);
  if (RectTransform* p = parentRect()) span = (anchorMax - anchorMin) * p->size();
  if (horizontal)
    sizeDelta.x = s - span.x;
  else
    sizeDelta.y = s - span.y;
}

// Margins of 10 left and 30 right with a centred pivot give sizeDelta.x = -40 and an x offset of 5
// - 15 = -10. In a parent 800 wide the element then runs from 10 to 770.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
  const Vec2 keepPivot = pivot;
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {-(left + right), -(bottom + top)};
  // The pivot's offset that keeps the insets where they were asked for.
  SetAnchoredPosition({left * (1 - keepPivot.x) - right * keepPivot.x,
                       bottom * (1 - keepPivot.y) - top * keepPivot.y});
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Takes the point between the two anchors that matches the pivot. In a parent spanning -200..200,
// anchors 0.25 and 0.75 lie at -100 and 100; a pivot of 0 picks -100, and 0.5 picks 0.
Vec2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return Vec2(0);
  const Rect pr = p->rect();
  const Vec2 ps = pr.max() - pr.min();
  const Vec2 amin = pr.min() + anchorMin * ps;
  const Vec2 amax = pr.min() + anchorMax * ps;
  return amin + (amax - amin) * pivot;
}

void RectTransform::SyncFromTransform() {
  if (!wrote_) {
    // First look: the transform's position is where the element is meant to be
    // unless an anchored position was set already.
    return;
  }
  const Vec3 lp = transform().localPosition();
  if (lp != written_) {
    anchored_ = Vec2(lp) - AnchorReference();
    written_ = lp;
  }
}

// Gives the answer SyncFromTransform would store, but changes no state.
Vec2 RectTransform::anchoredPosition() const {
  if (!wrote_) return anchored_;
  const Vec3 lp = transform().localPosition();
  if (lp != written_) return Vec2(lp) - AnchorReference();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchored_ = p;
  // With the flag cleared, Apply skips the read-back that could replace p with an earlier outside
  // move. If the component is not attached yet, the flag stays false and a later Apply writes p.
  wrote_ = false;  // the next Apply writes it
  Apply();
}

void RectTransform::Apply() {
  if (!attached()) return;  // a template sets fields before the component is added
  if (Canvas* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return;
  // Must run before the position is computed, or a move made directly on the transform would be
  // overwritten.
  SyncFromTransform();
  const Vec2 pos = AnchorReference() + anchored_;
  const Vec3 lp = transform().localPosition();
  const Vec3 want(pos, lp.z);
  if (want != lp) transform().SetLocalPosition(want);
  written_ = want;
  wrote_ = true;
}

// The bookkeeping fields count too, because they decide whether Apply keeps anchored_ or takes
// over the transform's position.
void RectTransform::HashLayoutInputs(uint64_t& h) const {
  const Vec3 lp = transform().localPosition();
  const float v[] = {anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y, pivot.x,      pivot.y,
                     sizeDelta.x, sizeDelta.y, anchored_.x, anchored_.y, lp.x,         lp.y,
                     lp.z,        written_.x,  written_.y,  written_.z,  float(wrote_)};
  HashLayoutBytes(h, v, sizeof v);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Rect r = rect();
  const Mat4& m = transform().localToWorldMatrix();
  const Vec2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(c[i], 0, 1));
}

Rect RectTransform::worldRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  Vec2 lo(c[0]), hi(c[0]);
  for (auto& p : c) {
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

Vec2 RectTransform::ScreenToLocal(const Vec2& screen) const {
  const Mat4 inv = glm::inverse(transform().localToWorldMatrix());
  return Vec2(inv * Vec4(screen, 0, 1));
}

// Tests in local space, so rotation and scale are respected. Edges are inclusive: a point on an
// edge shared by two elements is inside both.
bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
  const Rect r = rect();
  const Vec2 p = ScreenToLocal(screen);
  return p.x >= r.x && p.y >= r.y && p.x <= r.xMax() && p.y <= r.yMax();
}

}  // namespace eng
