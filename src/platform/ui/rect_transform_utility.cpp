/*
 * Converts points between the screen, interface elements and the 3D scene, and moves elements to
 * such points. Screen pixels are used directly as world x and y, so the element conversions fit
 * canvases whose world units are pixels. PlaceAtWorldPoint chains the camera projection and the
 * screen placement.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace eng {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vec2& screen, Vec2& local) {
  const Mat4& m = rect.transform().localToWorldMatrix();
  // A zero determinant means the matrix has no inverse; local is then left untouched.
  if (glm::determinant(m) == 0.f) return false;
  local = Vec2(glm::inverse(m) * Vec4(screen, 0, 1));
  return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vec2& screen, Vec3& world) {
  world = Vec3(screen, rect.transform().position().z);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vec2& screen) {
  return rect.ContainsScreenPoint(screen);
}

Vec2 RectTransformUtility::ElementScreenPoint(const RectTransform& rect) {
  return Vec2(rect.transform().position());
}

Vec2 RectTransformUtility::ElementScreenCentre(const RectTransform& rect) {
  Vec3 corners[4];
  rect.GetWorldCorners(corners);
  // Corners 0 and 2 are opposite each other, so their midpoint is the centre even when the element
  // is rotated.
  return (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
}

bool RectTransformUtility::WorldToScreenPoint(const Vec3& world, Vec2& screen,
                                              const Camera* camera) {
  const Camera* cam = camera ? camera : Camera::main();
  if (!cam) return false;
  const Vec3 p = cam->WorldToScreenPoint(world);
  // Checked before screen is written, so the caller's value survives a failure.
  if (p.z <= 0.f) return false;
  screen = Vec2(p);
  return true;
}

bool RectTransformUtility::PlaceAtScreenPoint(RectTransform& element, const Vec2& screen) {
  Transform* parent = element.transform().parent();
  // Without a parent, world and local space are the same and no inverse is needed.
  if (!parent) {
    element.transform().SetPosition(Vec3(screen, element.transform().position().z));
    return true;
  }
  const Mat4& m = parent->localToWorldMatrix();
  if (glm::determinant(m) == 0.f) return false;
  const Vec3 local(glm::inverse(m) * Vec4(screen, 0, 1));
  // Through the transform, so the anchored position follows.
  element.transform().SetLocalPosition({local.x, local.y, element.transform().localPosition().z});
  element.SyncFromTransform();
  return true;
}

bool RectTransformUtility::PlaceAtWorldPoint(RectTransform& element, const Vec3& world,
                                             const Camera* camera) {
  Vec2 screen;
  // The && stops at a failed projection, so the element does not move when the point is behind the
  // camera.
  return WorldToScreenPoint(world, screen, camera) && PlaceAtScreenPoint(element, screen);
}

}  // namespace eng
