/*
 * Rebuilds one ribbon mesh from the stored points on each Collect and queues it as a single draw
 * item, with the fields that shape it registered for reflection at the end.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/reflection.h"
#include "platform/render/ribbon.h"

namespace eng {

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index >= 0 && index < positionCount()) positions[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vec3(0);
}

void LineRenderer::Collect(RenderCollector& out) {
  // Fewer than two points span no segment; leaving here also keeps both divisors below, n - 1 and
  // n, above zero.
  if (positions.size() < 2) return;
  std::vector<RibbonPoint> pts;
  pts.reserve(positions.size());
  const Mat4& m = transform().localToWorldMatrix();
  const size_t n = positions.size();
  Vec3 centre(0);
  for (size_t i = 0; i < n; ++i) {
    // Runs by index, not distance: with 5 points, point 1 gets t = 0.25 however far apart they
    // lie.
    const float t = n > 1 ? float(i) / float(n - 1) : 0.f;
    const Vec3 p = useWorldSpace ? positions[i] : Vec3(m * Vec4(positions[i], 1));
    centre += p;
    pts.push_back({p, LerpUnclamped(startWidth, endWidth, t) * widthMultiplier,
                   Lerp(startColor, endColor, t)});
  }
  // The points summed are already in world space, so this mean is too, whatever useWorldSpace
  // says.
  centre /= float(n);
  BuildRibbon(pts, out, loop, mesh_);
  if (mesh_.indices.empty()) return;
  out.items.push_back(
      WorldSpaceItem(mesh_, MaterialOrDefault(0), *this, out, centre, sortingOrder));
}

namespace {
// The strings are separate from the C++ names, so renaming a member leaves its registered name
// unchanged.
TypeRegistration<LineRenderer> g_line("LineRenderer", [](auto& t) {
  RendererFields(t);
  t.Field("positions", &LineRenderer::positions);
  t.Field("startWidth", &LineRenderer::startWidth);
  t.Field("endWidth", &LineRenderer::endWidth);
  t.Field("widthMultiplier", &LineRenderer::widthMultiplier);
  t.Field("startColor", &LineRenderer::startColor);
  t.Field("endColor", &LineRenderer::endColor);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.Field("loop", &LineRenderer::loop);
});
}  // namespace

}  // namespace eng
