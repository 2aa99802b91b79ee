/*
 * Rebuilds a one-quad mesh for the sprite on each Collect and queues it when the camera can see
 * it. The quad is laid out in world space from the object's axes or the camera's, so it is remade
 * for each camera. It lives in mesh_ because the queued item keeps a pointer to it after Collect
 * returns.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/reflection.h"
#include "platform/render/ribbon.h"

namespace eng {

void SpriteRenderer::Collect(RenderCollector& out) {
  if (!sprite || !sprite->texture) return;
  const Vec2 size = sprite->worldSize();
  const Vec3 scale = transform().lossyScale();
  Vec3 right, up;
  if (faceCamera) {
    right = out.cameraRight;
    up = out.cameraUp;
  } else {
    right = transform().right();
    up = transform().up();
  }
  // AppendQuad expects half extents, hence the 0.5.
  right *= size.x * scale.x * 0.5f;
  up *= size.y * scale.y * 0.5f;
  // Offset from the pivot to the quad's centre.
  const Vec2 off = (Vec2(0.5f) - sprite->pivot) * 2.f;
  // A pivot of (0.5, 0) gives off = (0, 1): the centre sits half a height above the object, which
  // marks the bottom edge.
  const Vec3 centre = transform().position() + right * off.x + up * off.y;
  const Rect uv = sprite->uv();
  Vec2 uvMin = uv.min(), uvMax = uv.max();
  // Flipping swaps texture coordinates, not corners, so the quad stays in place about its pivot
  // and keeps its winding.
  if (flipX) std::swap(uvMin.x, uvMax.x);
  if (flipY) std::swap(uvMin.y, uvMax.y);
  ClearMesh(mesh_);
  AppendQuad(mesh_, centre, right, up, color, uvMin, uvMax);
  // The sum of the half extents is never less than the half diagonal, so the sphere encloses the
  // quad.
  if (!out.Visible(centre, glm::length(right) + glm::length(up))) return;
  DrawItem d = WorldSpaceItem(mesh_, MaterialOrDefault(0), *this, out, centre, sortingOrder);
  d.texture = sprite->texture.get();
  // Replaces the defaults WorldSpaceItem set, as a sprite need not face the camera.
  d.billboard = faceCamera;
  d.castShadows = castShadows && !faceCamera;
  out.items.push_back(d);
}

namespace {
TypeRegistration<SpriteRenderer> g_sprite("SpriteRenderer", [](auto& t) {
  RendererFields(t);
  t.Field("sprite", &SpriteRenderer::sprite);
  t.Field("color", &SpriteRenderer::color);
  t.Field("flipX", &SpriteRenderer::flipX);
  t.Field("flipY", &SpriteRenderer::flipY);
  t.Field("faceCamera", &SpriteRenderer::faceCamera);
});
}  // namespace

}  // namespace eng
