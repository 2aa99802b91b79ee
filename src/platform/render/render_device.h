#pragma once
// What one camera draws in a frame, as the renderer hands it to a device, and the
// device interface with its two back ends: OpenGL (gl_device.h) and the null
// device (null_device.h) used by tests and headless runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/render/draw2d.h"
#include "platform/render/material.h"

namespace eng {

class GameObject;
class Texture;

struct DrawItem {
  const MeshData* mesh = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  const Material* material = nullptr;
  Mat4 model{1};
  int queue = 2000;
  int sortingOrder = 0;
  float distance = 0;  // from the camera, for sorting
  bool castShadows = true;
  bool receiveShadows = true;
  bool billboard = false;            // geometry already faces the camera (lines, particles)
  const Texture* texture = nullptr;  // replaces the material's "_BaseMap" (sprites)
  const GameObject* object = nullptr;
  uint64_t sequence = 0;  // creation order of the renderer, to keep ties stable
  // World bounding sphere (radius < 0: unknown), for fog and shadow culling.
  Vec3 boundsCentre{0};
  float boundsRadius = -1;
  // Outside the view but casting a shadow into it: drawn into the shadow map only.
  bool shadowOnly = false;
};

// Collects a camera's draws. Renderers add items; meshes must stay alive until the
// frame is drawn (renderers keep theirs).
struct RenderCollector {
  Vec3 cameraPosition{0};
  Vec3 cameraForward{0, 0, 1};
  Vec3 cameraUp{0, 1, 0};
  Vec3 cameraRight{1, 0, 0};
  const class Camera* camera = nullptr;
  std::vector<DrawItem> items;
  // Frustum planes (xyz normal pointing inside, w offset) for culling.
  Vec4 planes[6];
  bool cull = true;
  // The sun's shadow box (same form), when this camera gets shadows.
  Vec4 shadowPlanes[6];
  bool shadows = false;
  bool Visible(const Vec3& centre, float radius) const {
    if (!cull) return true;
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
  // Inside the sun's shadow box, so its shadow may fall on what the camera sees.
  bool CastsIntoView(const Vec3& centre, float radius) const {
    if (!shadows) return false;
    for (const Vec4& p : shadowPlanes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

struct LightInfo {
  bool enabled = false;
  Vec3 direction{0, -1, 0};  // the way the light travels
  Color color = Color::White();
  float intensity = 1.f;
  bool shadows = false;
  bool softShadows = true;
  float shadowStrength = 0.6f;
  float shadowBias = 0.05f;
  Mat4 lightViewProj{1};  // GL clip space of the shadow map
};

struct CameraPass {
  int cameraIndex = 0;
  Mat4 view{1};  // GL view
  Mat4 projection{1};
  Vec3 position{0};
  int clearFlags = 1;  // CameraClearFlags
  Color background;
  float farClip = 1000.f;
  LightInfo light;
  std::vector<DrawItem> items;          // in draw order
  std::vector<uint32_t> shadowCasters;  // indices into items
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual const char* name() const = 0;
  virtual void BeginFrame(int width, int height) = 0;
  virtual void DrawCamera(const CameraPass& pass) = 0;
  virtual void Draw2D(const std::vector<Batch2D>& batches) = 0;
  // The same, handing the batches over (a device that keeps them takes them as they are).
  virtual void Draw2D(std::vector<Batch2D>&& batches) {
    Draw2D(static_cast<const std::vector<Batch2D>&>(batches));
  }
  // The finished frame so far as RGBA8, rows bottom first. false when unavailable.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  virtual void Present() = 0;
};

}  // namespace eng
