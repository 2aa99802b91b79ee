#pragma once
// Signed-distance shapes for pictures drawn in code (UiSprites::Add): every function
// answers the distance to the shape's edge at point p of the picture's -1..1 square,
// positive inside, so shapes combine with Union and Cut.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/math.h"

namespace eng::sdf {

using V2 = Vec2;
inline constexpr float kPi = 3.14159265f;

inline float Circle(V2 p, V2 c, float r) { return r - glm::length(p - c); }
inline float Box(V2 p, V2 c, V2 half, float radius = 0.f) {
  const V2 q = glm::abs(p - c) - half + V2(radius);
  const float outside = glm::length(glm::max(q, V2(0))) + std::min(std::max(q.x, q.y), 0.f);
  return -(outside - radius);
}
inline float Segment(V2 p, V2 a, V2 b, float r) {
  const V2 pa = p - a, ba = b - a;
  const float h = Clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f));
  return r - glm::length(pa - ba * h);
}
// Any simple polygon.
inline float Polygon(V2 p, const std::vector<V2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const V2 e = v[j] - v[i], w = p - v[i];
    const V2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return -s * std::sqrt(d);  // positive inside
}
inline float Union(float a, float b) { return std::max(a, b); }
inline float Cut(float a, float b) { return std::min(a, -b); }
inline float Ring(V2 p, V2 c, float r, float thickness) {
  return thickness * 0.5f - std::fabs(glm::length(p - c) - r);
}
// An arc of a ring from angle a0 to a1 (radians, counter-clockwise).
inline float Arc(V2 p, float r, float thickness, float a0, float a1) {
  float a = std::atan2(p.y, p.x);
  while (a < a0) a += 2 * kPi;
  if (a > a1) {
    const V2 e0(std::cos(a0) * r, std::sin(a0) * r), e1(std::cos(a1) * r, std::sin(a1) * r);
    return std::max(Circle(p, e0, thickness * 0.5f), Circle(p, e1, thickness * 0.5f));
  }
  return Ring(p, V2(0), r, thickness);
}
inline V2 Rot(V2 p, float a) {
  return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

inline std::vector<V2> StarPoints(float outer, float inner, V2 c = V2(0)) {
  std::vector<V2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi / 2 + float(i) * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back(c + V2(std::cos(a), std::sin(a)) * r);
  }
  return pts;
}

}  // namespace eng::sdf
