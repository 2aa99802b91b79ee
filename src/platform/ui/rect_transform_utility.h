#pragma once
// Conversions between the screen, interface elements and the 3D world, for placing
// interface items over things in the scene (a coin burst starting at the ball, a
// label over the hole) and for reading where an element is.
//
//   Vec2 screen;
//   if (RectTransformUtility::WorldToScreenPoint(ball.position(), screen))
//     RectTransformUtility::PlaceAtScreenPoint(*coin, screen);

#include "platform/core/math.h"

namespace eng {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // A screen point in an element's own space; false when the element is scaled to
  // nothing.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screen,
                                                 Vec2& local);
  // The world position on a screen-space canvas under a screen point (the same
  // pixels, at the element's depth).
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screen,
                                                 Vec3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screen);
  // Where an element's pivot is on the screen.
  static Vec2 ElementScreenPoint(const RectTransform& rect);
  // The middle of an element's rectangle on the screen: where a finger presses it
  // (its pivot may sit on an edge).
  static Vec2 ElementScreenCentre(const RectTransform& rect);
  // A 3D point as the camera (default: the main camera) sees it; false when it is
  // behind the camera or there is no camera.
  static bool WorldToScreenPoint(const Vec3& world, Vec2& screen, const Camera* camera = nullptr);
  // Moves an element (keeping its anchors) so its pivot sits on a screen point.
  static bool PlaceAtScreenPoint(RectTransform& element, const Vec2& screen);
  static bool PlaceAtWorldPoint(RectTransform& element, const Vec3& world,
                                const Camera* camera = nullptr);
};

}  // namespace eng
