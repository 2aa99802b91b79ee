#pragma once
// A trail left behind a moving object: points are dropped as the object moves and
// fade out after `time` seconds. Width runs from startWidth at the object to
// endWidth at the tail, shaped by widthCurve when it has keys (pairs of position
// along the trail 0..1 and width factor); colour from startColor to endColor.

#include <vector>

#include "platform/render/renderer.h"

namespace eng {

class TrailRenderer : public Renderer {
 public:
  TrailRenderer() { castShadows = false; }

  float time = 1.f;
  float startWidth = 0.2f;
  float endWidth = 0.f;
  float widthMultiplier = 1.f;
  std::vector<Vec2> widthCurve;  // (0 head .. 1 tail, factor), sorted by the first value
  Color startColor = Color::White();
  Color endColor = Color(1, 1, 1, 0);
  bool emitting = true;
  float minVertexDistance = 0.1f;
  bool autodestruct = false;  // destroy the object once the trail is empty and it stopped

  // Removes every point.
  void Clear() { points_.clear(); }
  int positionCount() const { return int(points_.size()); }
  Vec3 GetPosition(int i) const;
  float EvaluateWidth(float along) const;

  void OnEnable() override;
  void LateUpdate() override;
  void Collect(RenderCollector& out) override;

 protected:
  const char* defaultShader() const override { return "Particles"; }

 private:
  struct Point {
    Vec3 position;
    float born;
  };
  std::vector<Point> points_;  // oldest first
  MeshData mesh_;
  bool hadPoints_ = false;
};

}  // namespace eng
