/*
 * Stores a box as centre and half-size, and derives its corners, overlap tests and growth from
 * those two.
 */
#pragma once
// An axis-aligned box in world space: centre and half-extents.

#include <algorithm>

#include "platform/core/math.h"

namespace eng {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}

  Vec3 size() const { return extents * 2.f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& mn, const Vec3& mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
  }
  // Points exactly on a face count as inside.
  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // A box from 0 to 2 on an axis, given 3, becomes 0 to 3: centre 1.5, extent 1.5. A default box
  // is a point at the origin, so the origin stays included.
  void Encapsulate(const Vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

}  // namespace eng
