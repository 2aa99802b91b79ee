/*
 * Draws meshes and flat shapes on the CPU into a buffer of samples_ by samples_ samples per pixel.
 * SetView fixes the camera and FitView may then adjust its projection; DrawMesh and Project use
 * the combined matrix. DrawMesh tests and writes depth, while FillTriangle and FillDisc ignore it
 * and go through Blend, so shapes land on whatever was drawn before them. Colours are stored
 * premultiplied by alpha until Resolve averages the samples and converts them back to straight
 * alpha.
 */
#include "platform/render/software_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture.h"

namespace eng {

// The buffer sizes are computed from the clamped members, so the class must keep declaring width_,
// height_ and samples_ before them. A 256 by 256 picture with 3 samples per side holds 768 by 768
// samples. Depth starts at 1, the far plane.
SoftwareRaster::SoftwareRaster(int width, int height, int samples)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      samples_(std::clamp(samples, 1, 8)),
      sw_(width_ * samples_),
      sh_(height_ * samples_),
      color_(size_t(sw_) * size_t(sh_), Vec4(0)),
      depth_(size_t(sw_) * size_t(sh_), 1.f) {}

void SoftwareRaster::SetView(const Mat4& view, const Mat4& projection) {
  view_ = view;
  projection_ = projection;
  viewProj_ = projection_ * view_;
  // The last column of the inverse view matrix is the camera's world position, which the
  // highlights and rim light need.
  eye_ = Vec3(glm::inverse(view_)[3]);
}

void SoftwareRaster::FitView(const std::vector<Vec3>& points, float margin) {
  if (points.empty()) return;
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : points) {
    const Vec4 clip = viewProj_ * Vec4(p, 1);
    // Points at or behind the camera plane have no usable projection and are left out of the fit.
    if (clip.w <= 1e-6f) continue;
    const Vec2 ndc = Vec2(clip) / clip.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  // No usable points, or points without width or height on screen, leave the projection as it was,
  // which also avoids dividing by a zero span.
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  // Scale both axes alike (the view's shape stays) until the longer side fills it.
  const Vec2 span = hi - lo;
  // Normalised coordinates span 2, so a margin of 0.06 leaves 2 * (1 - 0.12) = 1.76 for the
  // points.
  const float room = 2.f * (1.f - 2.f * margin);
  const float scale = std::min(room / span.x, room / span.y);
  const Vec2 centre = (lo + hi) * 0.5f;
  Mat4 fit(1);
  fit = glm::scale(fit, Vec3(scale, scale, 1));
  // Each glm call multiplies on the right, so a point is first moved to the centre and then
  // scaled.
  fit = glm::translate(fit, Vec3(-centre, 0));
  // Applied after the projection, this shifts and scales the flat image only: perspective, depth
  // and eye_ stay the same.
  projection_ = fit * projection_;
  viewProj_ = projection_ * view_;
}

Vec3 SoftwareRaster::Project(const Vec3& world) const {
  const Vec4 clip = viewProj_ * Vec4(world, 1);
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  const Vec3 ndc = Vec3(clip) / w;
  // Picture pixels, not samples: the middle of a 256 by 256 view is (128, 128).
  return {(ndc.x * 0.5f + 0.5f) * float(width_), (ndc.y * 0.5f + 0.5f) * float(height_),
          ndc.z * 0.5f + 0.5f};
}

void SoftwareRaster::Blend(int sx, int sy, const Vec4& c, bool additive) {
  Vec4& d = color_[size_t(sy) * size_t(sw_) + size_t(sx)];
  if (additive) {
    // Additive light raises alpha by half its own, so a glow also shows where the picture is still
    // transparent.
    d = glm::min(d + Vec4(Vec3(c), c.a * 0.5f), Vec4(1));
  } else {
    // Source-over for premultiplied colour: half-transparent white over opaque black gives 0.5
    // grey with alpha 0.5 + 1 * 0.5 = 1.
    d = c + d * (1.f - c.a);
  }
}

void SoftwareRaster::DrawMesh(const MeshData& mesh, const Mat4& model, const Surface& surface,
                              uint32_t firstIndex, uint32_t indexCount) {
  const size_t n = mesh.positions.size();
  if (n == 0 || mesh.indices.empty()) return;
  // With a count of 0 the range runs from firstIndex to the end of the indices.
  const uint32_t end =
      indexCount == 0 ? uint32_t(mesh.indices.size())
                      : std::min<uint32_t>(firstIndex + indexCount, uint32_t(mesh.indices.size()));
  // The inverse transpose keeps normals perpendicular to their surface when the model is scaled
  // unevenly.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  struct V {
    Vec3 screen;  // sample pixels, depth
    float invW;
    Vec3 world, normal;
    Vec4 color;
  };
  // The whole vertex array is transformed once, so triangles that share a vertex, and any index
  // range, can look it up directly.
  std::vector<V> verts(n);
  const float s = float(samples_);
  for (size_t i = 0; i < n; ++i) {
    const Vec4 world = model * Vec4(mesh.positions[i], 1);
    const Vec4 clip = viewProj_ * world;
    const float w = clip.w > 1e-6f ? clip.w : 1e-6f;
    const Vec3 ndc = Vec3(clip) / w;
    V& v = verts[i];
    v.screen = {(ndc.x * 0.5f + 0.5f) * float(width_) * s,
                (ndc.y * 0.5f + 0.5f) * float(height_) * s, ndc.z * 0.5f + 0.5f};
    v.invW = 1.f / w;
    v.world = Vec3(world);
    // Meshes may carry fewer normals or colours than positions; the missing ones count as up and
    // white.
    const Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    v.normal = glm::normalize(normalMatrix * nrm);
    const Color vc = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    v.color = Vec4(vc.r, vc.g, vc.b, vc.a) *
              Vec4(surface.color.r, surface.color.g, surface.color.b, surface.color.a);
  }
  const Vec3 toLight = -glm::normalize(light_.direction);
  // Smoothness 0.6 gives an exponent of 80 and a strength of 0.57: glossier surfaces have smaller,
  // brighter highlights.
  const float shininess = 8.f + surface.smoothness * 120.f;
  const float specular = 0.12f + surface.smoothness * 0.75f;
  // An incomplete triangle at the end of the range is skipped.
  for (uint32_t t = firstIndex; t + 2 < end; t += 3) {
    const V& a = verts[mesh.indices[t]];
    const V& b = verts[mesh.indices[t + 1]];
    const V& c = verts[mesh.indices[t + 2]];
    // Twice the signed area on screen. The test below also drops zero, so the divisions by area
    // are defined.
    const float area = (b.screen.x - a.screen.x) * (c.screen.y - a.screen.y) -
                       (b.screen.y - a.screen.y) * (c.screen.x - a.screen.x);
    if (area <= 0.f) continue;  // facing away (counter-clockwise is the front)
    const int x0 = std::max(0, int(std::floor(std::min({a.screen.x, b.screen.x, c.screen.x}))));
    const int x1 =
        std::min(sw_ - 1, int(std::ceil(std::max({a.screen.x, b.screen.x, c.screen.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.screen.y, b.screen.y, c.screen.y}))));
    const int y1 =
        std::min(sh_ - 1, int(std::ceil(std::max({a.screen.y, b.screen.y, c.screen.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Each weight is twice the area of the triangle the sample forms with the edge opposite a
        // corner. The three add up to area, so the last comes by subtraction, and a negative one
        // means the sample lies outside.
        const float w0 =
            (b.screen.x - px) * (c.screen.y - py) - (b.screen.y - py) * (c.screen.x - px);
        const float w1 =
            (c.screen.x - px) * (a.screen.y - py) - (c.screen.y - py) * (a.screen.x - px);
        const float w2 = area - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
        const float z = l0 * a.screen.z + l1 * b.screen.z + l2 * c.screen.z;
        float& depth = depth_[size_t(y) * size_t(sw_) + size_t(x)];
        // Rejects samples in front of the near plane and those not nearer than what is stored; the
        // initial 1 also rejects anything at or beyond the far plane.
        if (z < 0.f || z >= depth) continue;
        // Perspective-correct attributes.
        const float q0 = l0 * a.invW, q1 = l1 * b.invW, q2 = l2 * c.invW;
        const float qs = q0 + q1 + q2;
        const Vec3 normal = glm::normalize(a.normal * q0 + b.normal * q1 + c.normal * q2);
        const Vec3 world = (a.world * q0 + b.world * q1 + c.world * q2) / qs;
        const Vec4 base = (a.color * q0 + b.color * q1 + c.color * q2) / qs;
        Vec3 rgb = Vec3(base);
        if (surface.lit) {
          const Vec3 view = glm::normalize(eye_ - world);
          const float diffuse = std::max(0.f, glm::dot(normal, toLight));
          // Blends the ambient light from ground to sky: 0 for a normal pointing down, 1 for one
          // pointing up.
          const float up = normal.y * 0.5f + 0.5f;
          const Vec3 ambient = glm::mix(Vec3(light_.ground.r, light_.ground.g, light_.ground.b),
                                        Vec3(light_.sky.r, light_.sky.g, light_.sky.b), up) *
                               light_.ambient;
          const Vec3 half = glm::normalize(toLight + view);
          // The last factor is 0 or 1 and removes highlights from surfaces turned away from the
          // light.
          const float spec =
              std::pow(std::max(0.f, glm::dot(normal, half)), shininess) * specular * (diffuse > 0);
          // Cubing keeps this light near the outline: a normal at 60 degrees to the view gets
          // 0.125 of it, one facing the viewer none.
          const float rim = std::pow(1.f - std::max(0.f, glm::dot(normal, view)), 3.f) * light_.rim;
          const Vec3 lightColor(light_.color.r, light_.color.g, light_.color.b);
          rgb = rgb * (ambient + lightColor * diffuse * 0.85f) + lightColor * (spec + rim * up);
        }
        depth = z;
        const float alpha = std::clamp(base.a, 0.f, 1.f);
        // The sample is replaced, not blended, and takes its depth whatever its alpha.
        color_[size_t(y) * size_t(sw_) + size_t(x)] =
            Vec4(glm::clamp(rgb, Vec3(0), Vec3(1)) * alpha, alpha);
      }
    }
  }
}

void SoftwareRaster::FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc,
                                  bool additive) {
  const float s = float(samples_);
  a *= s;
  b *= s;
  c *= s;
  float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (std::abs(area) < 1e-6f) return;
  // Unlike mesh triangles, these may be given in either winding. The colours must swap with their
  // corners.
  if (area < 0) {
    std::swap(b, c);
    std::swap(cb, cc);
    area = -area;
  }
  auto v4 = [](const Color& k) { return Vec4(k.r, k.g, k.b, k.a); };
  const Vec4 ka = v4(ca), kb = v4(cb), kc = v4(cc);
  const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(sw_ - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(sh_ - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const float w0 = (b.x - px) * (c.y - py) - (b.y - py) * (c.x - px);
      const float w1 = (c.x - px) * (a.y - py) - (c.y - py) * (a.x - px);
      const float w2 = area - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const Vec4 k = (ka * w0 + kb * w1 + kc * w2) / area;
      const float alpha = std::clamp(k.a, 0.f, 1.f);
      // Colours are interpolated straight and multiplied by alpha here, as Blend expects.
      Blend(x, y, Vec4(glm::clamp(Vec3(k), Vec3(0), Vec3(1)) * alpha, alpha), additive);
    }
}

void SoftwareRaster::FillDisc(Vec2 centre, float radius, Color color, float softness,
                              bool additive) {
  const float s = float(samples_);
  centre *= s;
  radius *= s;
  if (radius <= 0) return;
  // Full strength reaches out to this radius. With softness 0 it equals the whole radius, so
  // covered samples all get k = 1.
  const float inner = radius * (1.f - std::clamp(softness, 0.f, 1.f));
  const int x0 = std::max(0, int(centre.x - radius)),
            x1 = std::min(sw_ - 1, int(centre.x + radius));
  const int y0 = std::max(0, int(centre.y - radius)),
            y1 = std::min(sh_ - 1, int(centre.y + radius));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = glm::length(Vec2(float(x) + 0.5f, float(y) + 0.5f) - centre);
      if (d > radius) continue;
      float k = d <= inner ? 1.f : 1.f - (d - inner) / std::max(1e-4f, radius - inner);
      // Eases both ends of the fade. With radius 10 and softness 0.5, a distance of 8.75 gives k =
      // 0.25, which becomes about 0.16.
      k = k * k * (3.f - 2.f * k);
      const float alpha = std::clamp(color.a * k, 0.f, 1.f);
      Blend(x, y, Vec4(Vec3(color.r, color.g, color.b) * alpha, alpha), additive);
    }
}

std::shared_ptr<Texture> SoftwareRaster::Resolve() const {
  std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
  const float n = float(samples_ * samples_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Vec4 sum(0);
      for (int j = 0; j < samples_; ++j)
        for (int i = 0; i < samples_; ++i)
          sum += color_[size_t(y * samples_ + j) * size_t(sw_) + size_t(x * samples_ + i)];
      // Averaging premultiplied values keeps empty samples from darkening edges: 3 opaque red
      // samples of 9 average to red 1/3 and alpha 1/3, which the division below turns back into
      // full red with alpha 85.
      sum /= n;
      const float a = sum.a;
      const Vec3 straight = a > 1e-5f ? Vec3(sum) / a : Vec3(0);
      uint8_t* p = &rgba[(size_t(y) * size_t(width_) + size_t(x)) * 4];
      for (int k = 0; k < 3; ++k)
        p[k] = uint8_t(std::lround(std::clamp(straight[k], 0.f, 1.f) * 255.f));
      p[3] = uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
    }
  return Texture::Create(width_, height_, rgba.data(), RowOrder::BottomUp);
}

}  // namespace eng
