#pragma once
// A line through a list of points, drawn as a strip facing the camera, its width
// running from startWidth to endWidth and its colour from startColor to endColor
// (multiplied by the material's "_BaseColor").

#include <vector>

#include "platform/render/renderer.h"

namespace eng {

class LineRenderer : public Renderer {
 public:
  LineRenderer() { castShadows = false; }

  std::vector<Vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;  // false: positions are in this object's space
  bool loop = false;

  int positionCount() const { return int(positions.size()); }
  void SetPositionCount(int n) { positions.resize(size_t(std::max(0, n)), Vec3(0)); }
  // Out-of-range indices are ignored (and read as zero).
  void SetPosition(int index, const Vec3& p);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& ps) { positions = ps; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(const Color& start, const Color& end) {
    startColor = start;
    endColor = end;
  }

  void Collect(RenderCollector& out) override;

 protected:
  const char* defaultShader() const override { return "Particles"; }

 private:
  MeshData mesh_;
};

}  // namespace eng
