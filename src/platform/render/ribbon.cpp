/*
 * Builds world-space geometry for strips and quads and wraps it in draw items. BuildRibbon
 * replaces a mesh's contents, while AppendQuad adds to them, so a caller that rebuilds quads runs
 * ClearMesh first. WorldSpaceItem then describes the finished mesh with an identity model matrix,
 * since its vertices are already in world space.
 */
#include "platform/render/ribbon.h"

#include "platform/core/component.h"

namespace eng {

void ClearMesh(MeshData& mesh) {
  mesh.positions.clear();
  mesh.normals.clear();
  mesh.uvs.clear();
  mesh.colors.clear();
  mesh.indices.clear();
  mesh.subMeshes.clear();
  // Raising the revision marks the contents as changed for code that caches by it, as MeshRenderer
  // does for its bounds.
  ++mesh.revision;
}

void BuildRibbon(const std::vector<RibbonPoint>& pts, const RenderCollector& view, bool loop,
                 MeshData& mesh) {
  ClearMesh(mesh);
  const size_t n = pts.size();
  // Fewer than two points leave the mesh empty, not with its former contents.
  if (n < 2) return;
  float total = 0;
  std::vector<float> along(n, 0.f);
  for (size_t i = 1; i < n; ++i) along[i] = total += Distance(pts[i].position, pts[i - 1].position);
  if (loop) total += Distance(pts[n - 1].position, pts[0].position);
  // A loop repeats its first point as a closing pair of vertices, which can then carry u = 1 while
  // the first pair has u = 0.
  const size_t count = loop ? n + 1 : n;
  for (size_t k = 0; k < count; ++k) {
    const size_t i = k % n;
    const Vec3& p = pts[i].position;
    Vec3 prev, next;
    if (loop) {
      prev = pts[(i + n - 1) % n].position;
      next = pts[(i + 1) % n].position;
    } else {
      prev = pts[i == 0 ? 0 : i - 1].position;
      next = pts[i + 1 < n ? i + 1 : i].position;
    }
    Vec3 tangent = Normalized(next - prev);
    // Coinciding neighbours give no direction, so the camera's right axis stands in; the side
    // below falls back in the same way when the strip points straight at the camera.
    if (SqrMagnitude(tangent) < 1e-8f) tangent = view.cameraRight;
    const Vec3 toCam = Normalized(view.cameraPosition - p);
    Vec3 side = Normalized(glm::cross(tangent, toCam));
    if (SqrMagnitude(side) < 1e-8f) side = view.cameraUp;
    const float half = pts[i].width * 0.5f;
    // A closed square with sides of 1 has total 4 and gets u = 0, 0.25, 0.5, 0.75 and 1.
    const float u = total > 0 ? (k == n ? total : along[i]) / total : 0.f;
    mesh.positions.push_back(p - side * half);
    mesh.positions.push_back(p + side * half);
    mesh.normals.push_back(toCam);
    mesh.normals.push_back(toCam);
    mesh.uvs.push_back({u, 0});
    mesh.uvs.push_back({u, 1});
    mesh.colors.push_back(pts[i].color);
    mesh.colors.push_back(pts[i].color);
  }
  for (uint32_t k = 0; k + 1 < uint32_t(count); ++k) {
    const uint32_t a = k * 2;
    // Both triangles run counter-clockwise as seen from the camera.
    mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

void AppendQuad(MeshData& mesh, const Vec3& c, const Vec3& right, const Vec3& up,
                const Color& color, const Vec2& uvMin, const Vec2& uvMax) {
  // Taken before the insert, so the indices refer to this quad's own four vertices.
  const auto base = uint32_t(mesh.positions.size());
  const Vec3 n = Normalized(glm::cross(right, up));
  mesh.positions.insert(mesh.positions.end(),
                        {c - right - up, c + right - up, c + right + up, c - right + up});
  mesh.normals.insert(mesh.normals.end(), {n, n, n, n});
  mesh.uvs.insert(mesh.uvs.end(), {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}});
  mesh.colors.insert(mesh.colors.end(), {color, color, color, color});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

DrawItem WorldSpaceItem(const MeshData& mesh, const Material& material, const Component& owner,
                        const RenderCollector& view, const Vec3& centre, int sortingOrder) {
  DrawItem d;
  d.mesh = &mesh;
  // Read now, so the mesh must be complete before the item is made.
  d.indexCount = uint32_t(mesh.indices.size());
  d.material = &material;
  d.model = Mat4(1);
  d.queue = material.EffectiveRenderQueue();
  d.sortingOrder = sortingOrder;
  d.distance = glm::dot(centre - view.cameraPosition, view.cameraForward);
  d.castShadows = false;
  d.billboard = true;
  d.object = &owner.gameObject();
  d.sequence = owner.lifecycle().sequence;
  return d;
}

}  // namespace eng
