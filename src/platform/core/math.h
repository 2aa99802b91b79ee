#pragma once
// Vector maths for the whole game: glm types under short names, with the axis
// conventions the game is written against: +Y up, +Z forward, +X right.
// Rotations are quaternions; Euler angles are in degrees, applied Z, then X, then Y.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA colour with components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // From 0..255 components, as designers write them.
  static constexpr Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A half-line: origin plus distance times a unit direction.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace vec {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace vec

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// a + b, stopping at the ends of the int range instead of wrapping (counters and
// balances read from storage can sit at either end).
inline int SaturatingAdd(int a, long long b) {
  const long long sum = static_cast<long long>(a) + std::clamp(b, -(1ll << 40), 1ll << 40);
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.f : Clamp01((v - a) / (b - a));
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}
inline float Magnitude(const Vec3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline Vec3 Normalized(const Vec3& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vec3(0);
}
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float m = glm::length(v);
  return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}
inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  return sq < 1e-12f ? v : v - normal * (glm::dot(v, normal) / sq);
}
// Unsigned angle between two vectors in degrees.
inline float Angle(const Vec3& a, const Vec3& b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0.f;
  return std::acos(std::clamp(glm::dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
}
// Signed angle from a to b around axis, in degrees.
inline float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  float ang = Angle(a, b);
  return glm::dot(axis, glm::cross(a, b)) < 0 ? -ang : ang;
}

namespace quat {
inline Quat Identity() { return Quat(1, 0, 0, 0); }
inline Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis));
}
// Z first, then X, then Y (degrees).
inline Quat Euler(float x, float y, float z) {
  return AngleAxis(y, vec::up) * AngleAxis(x, vec::right) * AngleAxis(z, vec::forward);
}
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
Vec3 ToEuler(const Quat& q);  // degrees, each in [0, 360)
// Rotation whose +Z looks along forward with +Y as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec::up);
inline Quat FromToRotation(const Vec3& from, const Vec3& to) {
  return glm::rotation(Normalized(from), Normalized(to));
}
inline Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }
}  // namespace quat

}  // namespace eng
