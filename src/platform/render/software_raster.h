#pragma once
// Pictures drawn on the CPU: lit triangle meshes with a depth buffer, and flat 2D
// shapes blended over them, into a supersampled buffer that resolves to a texture.
// For pictures made once and kept (a store's cards), drawn the same in every run,
// with or without a GPU.
//
//   SoftwareRaster r(256, 256);
//   r.SetView(glm::lookAt(eye, centre, up), glm::perspective(fov, 1.f, 0.1f, 50.f));
//   r.DrawMesh(*mesh, model, {Color::White(), 0.6f});
//   std::shared_ptr<Texture> picture = r.Resolve();
//
// Picture coordinates are pixels from the bottom-left corner; depth and lighting
// follow OpenGL's conventions (the camera looks down -Z in view space).

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace eng {

class Texture;

class SoftwareRaster {
 public:
  // `samples` per side of each pixel (antialiasing); the buffer starts transparent.
  SoftwareRaster(int width, int height, int samples = 3);

  struct Light {
    Vec3 direction = glm::normalize(Vec3(-0.45f, -0.8f, -0.4f));  // the way light travels
    Color color = Color::White();
    Color sky = Color(0.78f, 0.86f, 1.f, 1.f);       // ambient from above
    Color ground = Color(0.42f, 0.38f, 0.36f, 1.f);  // and from below
    float ambient = 0.42f;
    float rim = 0.3f;  // light around the outline
  };
  struct Surface {
    Color color = Color::White();  // multiplied with the mesh's vertex colours
    float smoothness = 0.f;        // 0 matte .. 1 glossy
    bool lit = true;
  };

  void SetView(const Mat4& view, const Mat4& projection);
  void SetLight(const Light& light) { light_ = light; }
  // After SetView: the framing that fits these world points into the picture with
  // a margin (fraction of the picture kept clear on each side), keeping the view.
  void FitView(const std::vector<Vec3>& points, float margin = 0.06f);

  // Draws triangles [firstIndex, firstIndex + indexCount) of the mesh (0: all).
  void DrawMesh(const MeshData& mesh, const Mat4& model, const Surface& surface,
                uint32_t firstIndex = 0, uint32_t indexCount = 0);

  // 2D over the picture, without depth: straight-alpha colours per corner.
  void FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc, bool additive = false);
  // A disc; `softness` 0 gives a hard edge, 1 fades from the centre out.
  void FillDisc(Vec2 centre, float radius, Color color, float softness = 0.f,
                bool additive = false);

  // Where a world point lands in the picture (x, y in pixels, z the depth 0..1).
  Vec3 Project(const Vec3& world) const;
  int width() const { return width_; }
  int height() const { return height_; }

  // The picture: samples averaged, straight alpha, rows bottom first.
  std::shared_ptr<Texture> Resolve() const;

 private:
  void Blend(int sx, int sy, const Vec4& premultiplied, bool additive);
  int width_, height_, samples_;
  int sw_, sh_;              // sample buffer size
  std::vector<Vec4> color_;  // premultiplied
  std::vector<float> depth_;
  Mat4 view_{1}, projection_{1}, viewProj_{1};
  Vec3 eye_{0};
  Light light_;
};

}  // namespace eng
