/*
 * Keeps timed points behind a moving object and turns them into a ribbon mesh. LateUpdate drops
 * expired points and adds new ones, then Collect walks the same list from newest to oldest. Width
 * and colour follow a point's age as a share of `time`, not the distance travelled.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/render/ribbon.h"

namespace eng {

Vec3 TrailRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? points_[size_t(i)].position : Vec3(0);
}

float TrailRenderer::EvaluateWidth(float along) const {
  float w = LerpUnclamped(startWidth, endWidth, Clamp01(along));
  if (!widthCurve.empty()) {
    float f = widthCurve.front().y;
    if (along >= widthCurve.back().x) {
      f = widthCurve.back().y;
    } else {
      for (size_t i = 1; i < widthCurve.size(); ++i) {
        if (along <= widthCurve[i].x) {
          const Vec2& a = widthCurve[i - 1];
          const Vec2& b = widthCurve[i];
          f = along <= a.x ? a.y
                           : LerpUnclamped(a.y, b.y, (along - a.x) / std::max(1e-6f, b.x - a.x));
          break;
        }
      }
    }
    // With a curve the factor scales startWidth and endWidth plays no part: startWidth 0.2 with
    // keys (0, 1) and (1, 0.5) gives 0.2 * 0.75 = 0.15 halfway along, before the multiplier.
    w = startWidth * f;
  }
  return w * widthMultiplier;
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const float now = Time::time;
  const float life = std::max(1e-3f, time);
  // Points are stored oldest first, so the first one still young enough ends the expired run. With
  // a life of 1 at time 5, a point born at 4 goes and one born at 4.5 stays.
  auto old = std::find_if(points_.begin(), points_.end(),
                          [&](const Point& p) { return now - p.born < life; });
  points_.erase(points_.begin(), old);
  if (emitting) {
    const Vec3 p = transform().position();
    if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance)
      points_.push_back({p, now});
  }
  if (!points_.empty()) hadPoints_ = true;
  // hadPoints_ keeps an object that starts with emitting off from being destroyed before it has
  // left any trail.
  if (autodestruct && hadPoints_ && points_.empty() && !emitting) Destroy(&gameObject());
}

void TrailRenderer::Collect(RenderCollector& out) {
  // The head follows the object even between dropped points.
  std::vector<RibbonPoint> pts;
  // The object's own position counts as a point while emitting, so one stored point is enough for
  // a ribbon.
  const size_t n = points_.size() + (emitting ? 1 : 0);
  if (n < 2) return;
  pts.reserve(n);
  const float now = Time::time;
  const float life = std::max(1e-3f, time);
  Vec3 centre(0);
  auto add = [&](const Vec3& p, float age) {
    const float along = Clamp01(age / life);
    pts.push_back({p, EvaluateWidth(along), Lerp(startColor, endColor, along)});
    centre += p;
  };
  if (emitting) add(transform().position(), 0.f);
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) add(it->position, now - it->born);
  centre /= float(pts.size());
  BuildRibbon(pts, out, false, mesh_);
  if (mesh_.indices.empty()) return;
  out.items.push_back(
      WorldSpaceItem(mesh_, MaterialOrDefault(0), *this, out, centre, sortingOrder));
}

namespace {
TypeRegistration<TrailRenderer> g_trail("TrailRenderer", [](auto& t) {
  RendererFields(t);
  t.Field("time", &TrailRenderer::time);
  t.Field("startWidth", &TrailRenderer::startWidth);
  t.Field("endWidth", &TrailRenderer::endWidth);
  t.Field("widthMultiplier", &TrailRenderer::widthMultiplier);
  t.Field("widthCurve", &TrailRenderer::widthCurve);
  t.Field("startColor", &TrailRenderer::startColor);
  t.Field("endColor", &TrailRenderer::endColor);
  t.Field("emitting", &TrailRenderer::emitting);
  t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  t.Field("autodestruct", &TrailRenderer::autodestruct);
  t.Method("Clear", &TrailRenderer::Clear);
});
}  // namespace

}  // namespace eng
