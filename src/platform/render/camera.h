#pragma once
// The camera that draws the scene. Screen points are pixels with the origin at the
// bottom-left corner (y up) and z the distance in front of the camera in world
// units; viewport points are 0..1.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half height in world units
  float depth = 0.f;             // cameras draw in ascending depth
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color::Bytes(49, 77, 121);
  int cullingMask = -1;  // layers drawn

  // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr
  // when there is none.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Game-space matrices: view looks along +Z of the camera's transform.
  Mat4 worldToCameraMatrix() const;  // right-handed GL view (Z flipped)
  Mat4 projectionMatrix() const;     // GL clip space
  Mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0)); }
  Ray ViewportPointToRay(const Vec3& viewport) const;

 private:
  int registryIndex_ = -1;
  friend class RenderRegistry;
};

enum class LightType { Directional = 0 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A directional light (the sun): its direction is the object's forward axis.
class Light : public Component {
 public:
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  LightType type = LightType::Directional;
  Color color = Color::Bytes(255, 244, 224);
  float intensity = 1.f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.75f;
  float shadowBias = 0.05f;

  // The brightest enabled directional light, or nullptr.
  static Light* sun();

 private:
  int registryIndex_ = -1;
  friend class RenderRegistry;
};

}  // namespace eng
