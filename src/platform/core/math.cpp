/*
 * Turns a quaternion into Euler degrees and a pair of directions into a quaternion, with fallbacks
 * where the plain formulas degenerate.
 */
#include "platform/core/math.h"

namespace eng::quat {

namespace {
float Wrap360(float deg) {
  float w = std::fmod(deg, 360.f);
  if (w < 0) w += 360.f;
  // Adding 360 to a tiny negative angle can round to 360 itself, which must become 0.
  if (w >= 360.f - 1e-4f) w = 0.f;
  return w;
}
}  // namespace

Vec3 ToEuler(const Quat& q) {
  // Inverse of Euler(): rotation = Ry * Rx * Rz.
  const Mat4 m = glm::mat4_cast(q);
  // Column-major: m[col][row].
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = ±90 the Y and Z turns share an axis, so z becomes 0 and y carries both.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (glm::dot(f, f) < 1e-10f) return Identity();
  Vec3 r = glm::cross(up, f);
  // up is zero or parallel to f here, so another axis stands in.
  if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.9f ? vec::up : vec::right, f);
  r = Normalized(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace eng::quat
