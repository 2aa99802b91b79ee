/*
 * Converts points and rays between world, viewport (0 to 1) and screen pixels, and picks the main
 * camera and the sun. Cameras and lights enter RenderRegistry when enabled and leave it when
 * disabled or destroyed, and the static lookups search those lists. Screen functions divide or
 * multiply by the pixel size and leave the rest to the viewport ones. In these conversions a
 * point's z is its distance along the camera's forward axis in world units, not a depth buffer
 * value.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/reflection.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"

namespace eng {

// Also runs for a camera that was never enabled or is already disabled, so Remove must accept one
// that isn't listed.
Camera::~Camera() { RenderRegistry::Remove(this); }
void Camera::OnEnable() { RenderRegistry::Add(this); }
void Camera::OnDisable() { RenderRegistry::Remove(this); }

// The first active camera tagged MainCamera wins, wherever it stands in the list; otherwise the
// first active one is used, and null is returned if there is none.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : RenderRegistry::cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : RenderRegistry::cameras())
    if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

// At least 1, so aspect and the divisions by pixel size stay finite when the screen reports zero.
int Camera::pixelWidth() const { return std::max(1, Screen::width); }
int Camera::pixelHeight() const { return std::max(1, Screen::height); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

// Uses just position and rotation, so the transform's scale has no effect. For an unrotated camera
// at the origin, a point at (0,0,5) ends up at (0,0,-5).
Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const Mat4 rot = glm::mat4_cast(glm::inverse(t.rotation()));
  const Mat4 view = rot * glm::translate(Mat4(1), -t.position());
  // The game's camera looks along +Z; GL's along -Z.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * view;
}

Mat4 Camera::projectionMatrix() const {
  const float n = std::max(1e-4f, nearClipPlane);
  // Keeps far beyond near, since equal planes would divide by zero in the matrix.
  const float f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    // The size is half the view height: 5 at aspect 2 covers y from -5 to 5 and x from -10 to 10.
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(std::clamp(fieldOfView, 1e-2f, 179.f) * kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 clip = viewProjection() * Vec4(world, 1);
  const Vec3 fwd = transform().forward();
  const float depthAlong = glm::dot(world - transform().position(), fwd);
  // In perspective, w near zero means the point lies in the camera's own plane and has no
  // projection, so the view centre is returned with the true depth.
  if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, depthAlong};
  const Vec3 ndc = Vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depthAlong};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

// Inverse of WorldToViewportPoint for points in front of the camera. With a 90 degree view and
// aspect 1, (1, 0.5, 2) gives nx = 1, ny = 0 and a local point of (2,0,2).
Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
  const float nx = vp.x * 2.f - 1.f, ny = vp.y * 2.f - 1.f;
  Vec3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
  } else {
    // Uses the same clamp as projectionMatrix; a different one would stop the two conversions from
    // matching.
    const float th = std::tan(std::clamp(fieldOfView, 1e-2f, 179.f) * kDeg2Rad * 0.5f);
    local = Vec3(nx * th * aspect(), ny * th, 1.f) * vp.z;
  }
  return transform().position() + transform().rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  return ViewportToWorldPoint({s.x / float(pixelWidth()), s.y / float(pixelHeight()), s.z});
}

// Takes two points at the same viewport position, one unit apart in depth, so one method serves
// both projections: orthographic rays come out parallel and perspective ones spread. The origin
// lies on the near plane.
Ray Camera::ViewportPointToRay(const Vec3& vp) const {
  const Vec3 a = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
  const Vec3 b = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane + 1.f});
  return {a, Normalized(b - a)};
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
  return ViewportPointToRay({s.x / float(pixelWidth()), s.y / float(pixelHeight()), 0});
}

// ---- Light ------------------------------------------------------------------

Light::~Light() { RenderRegistry::Remove(this); }
void Light::OnEnable() { RenderRegistry::Add(this); }
void Light::OnDisable() { RenderRegistry::Remove(this); }

// Picks the brightest active directional light. The strict comparison keeps the earlier one on a
// tie, and null means there is none.
Light* Light::sun() {
  Light* best = nullptr;
  for (Light* l : RenderRegistry::lights()) {
    if (!l->isActiveAndEnabled() || l->type != LightType::Directional) continue;
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

namespace {

// Initialised at program start for its side effect of filling the name tables.
const bool g_enumNames = [] {
  EnumNames<CameraClearFlags>::names = {{CameraClearFlags::Skybox, "Skybox"},
                                        {CameraClearFlags::SolidColor, "SolidColor"},
                                        {CameraClearFlags::Depth, "Depth"},
                                        {CameraClearFlags::Nothing, "Nothing"}};
  EnumNames<LightShadows>::names = {
      {LightShadows::None, "None"}, {LightShadows::Hard, "Hard"}, {LightShadows::Soft, "Soft"}};
  EnumNames<LightType>::names = {{LightType::Directional, "Directional"}};
  return true;
}();

TypeRegistration<Camera> g_camera("Camera", [](auto& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("depth", &Camera::depth);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("cullingMask", &Camera::cullingMask);
});

TypeRegistration<Light> g_light("Light", [](auto& t) {
  t.Field("type", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("shadowBias", &Light::shadowBias);
});

}  // namespace

}  // namespace eng
