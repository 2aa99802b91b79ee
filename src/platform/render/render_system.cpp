/*
 * Tracks the enabled renderers, cameras and lights in per-type lists and turns them into device
 * calls once per frame. Render walks the cameras by depth; for each, BuildPass sets up the light
 * and culling planes, lets the renderers add draws to a shared collector, sorts them and picks the
 * shadow casters, and the device draws the result before the next camera reuses the same buffers.
 * The 2D layer follows, then any requested screenshots are read back, and EndFrame presents.
 * Screen capture reaches the running system through a global pointer.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/null_device.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace eng {

// ---- registry -----------------------------------------------------------------

namespace {

// One list per type T, created on first use. The pointers are not owned, so an object has to be
// removed before it is destroyed.
template <class T>
std::vector<T*>& ListOf() {
  static std::vector<T*> list;
  return list;
}

// The item stores its own list position, which makes a repeated add a no-op. Comparing the pointer
// as well as the range catches an index that no longer refers to this item.
template <class T>
void AddTo(T* item, int& index) {
  auto& list = ListOf<T>();
  if (index >= 0 && size_t(index) < list.size() && list[size_t(index)] == item) return;
  index = int(list.size());
  list.push_back(item);
}

// An item that is not in the list only gets its index set to -1, so removing twice is harmless.
template <class T, class SetIndex>
void RemoveFrom(T* item, int& index, SetIndex setIndex) {
  auto& list = ListOf<T>();
  if (index < 0 || size_t(index) >= list.size() || list[size_t(index)] != item) {
    index = -1;
    return;
  }
  // Keep enabling order (cameras and lights are few; renderers are sorted anyway,
  // but a stable order keeps ties deterministic).
  list.erase(list.begin() + index);
  // Everything behind the gap has moved down by one and must learn its new place: removing B from
  // A, B, C, D gives C index 1 and D index 2. Without this, their own removal would fail the
  // pointer check above.
  for (size_t i = size_t(index); i < list.size(); ++i) setIndex(list[i], int(i));
  index = -1;
}

RenderSystem* g_current = nullptr;

}  // namespace

void RenderRegistry::Add(Renderer* r) { AddTo(r, r->registryIndex_); }
void RenderRegistry::Remove(Renderer* r) {
  RemoveFrom(r, r->registryIndex_, [](Renderer* x, int i) { x->registryIndex_ = i; });
}
void RenderRegistry::Add(Camera* c) { AddTo(c, c->registryIndex_); }
void RenderRegistry::Remove(Camera* c) {
  RemoveFrom(c, c->registryIndex_, [](Camera* x, int i) { x->registryIndex_ = i; });
}
void RenderRegistry::Add(Light* l) { AddTo(l, l->registryIndex_); }
void RenderRegistry::Remove(Light* l) {
  RemoveFrom(l, l->registryIndex_, [](Light* x, int i) { x->registryIndex_ = i; });
}
// These are the live lists, not copies: adding or removing an entry while looping over one
// invalidates the loop.
const std::vector<Renderer*>& RenderRegistry::renderers() { return ListOf<Renderer>(); }
const std::vector<Camera*>& RenderRegistry::cameras() { return ListOf<Camera>(); }
const std::vector<Light*>& RenderRegistry::lights() { return ListOf<Light>(); }

// The literals repeat the member initialisers in the header, so a changed default has to be
// changed in both places.
void RenderSettings::Reset() {
  ambientSkyColor = Color::Bytes(150, 172, 205);
  ambientEquatorColor = Color::Bytes(128, 136, 146);
  ambientGroundColor = Color::Bytes(92, 88, 84);
  ambientIntensity = 1.f;
  skyTopColor = Color::Bytes(64, 150, 235);
  skyHorizonColor = Color::Bytes(190, 228, 250);
  skyBottomColor = Color::Bytes(120, 170, 200);
  fog = true;
  fogColor = Color::Bytes(190, 228, 250);
  fogStartDistance = 40.f;
  fogEndDistance = 140.f;
  QualitySettings::Apply();
}

namespace {
ResetHook g_resetSettings{"RenderSettings", [] {
                            RenderSettings::Reset();
                            Screen::Reset();
                            Draw2D::Clear();
                          }};
SystemRegistration g_registration{"render", 1000, [] { return std::make_unique<RenderSystem>(); }};
}  // namespace

// ---- system -----------------------------------------------------------------

RenderSystem::RenderSystem() : device_(std::make_unique<NullDevice>()) { g_current = this; }

// Clears the pointer only if it is still this system's, so destroying an older system does not
// unhook a newer one.
RenderSystem::~RenderSystem() {
  if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Get() { return g_current; }

// A null argument installs a NullDevice, which keeps device_ non-null; device() and Render
// dereference it unchecked.
void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<NullDevice>();
}

NullDevice* RenderSystem::nullDevice() const { return dynamic_cast<NullDevice*>(device_.get()); }

int RenderSystem::width() const { return std::max(1, Screen::width); }
int RenderSystem::height() const { return std::max(1, Screen::height); }

namespace {

// A point is inside the GL clip volume when -w <= x, y, z <= w, so each plane is the matrix's
// fourth row plus or minus one of the others. glm stores columns, and the transpose makes m[i] a
// row.
void FrustumPlanes(const Mat4& vp, Vec4 planes[6]) {
  const glm::mat4 m = glm::transpose(vp);
  planes[0] = m[3] + m[0];
  planes[1] = m[3] - m[0];
  planes[2] = m[3] + m[1];
  planes[3] = m[3] - m[1];
  planes[4] = m[3] + m[2];
  planes[5] = m[3] - m[2];
  // With unit normals, plane distances are in world units and can be compared with a bounding
  // radius.
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vec3(planes[i]));
}

// A stable orthographic box for the sun around the part of the view that gets
// shadows: a sphere around that slice of the frustum, snapped to shadow texels so
// edges do not crawl as the camera moves.
Mat4 FitShadow(const Camera& cam, const Vec3& lightDir) {
  // Shadows cover the view from the near plane to the shadow distance, or to the far plane if that
  // is closer.
  const float n = cam.nearClipPlane;
  const float f = std::min(cam.farClipPlane, RenderSettings::shadowDistance);
  const float th = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
  const float farH = th * f, farW = farH * cam.aspect();
  // A sphere on the view axis that holds the slice's far corners.
  const float d2 = farW * farW + farH * farH;
  // Midway along the slice, so the near corners lie no further from the centre than the far ones.
  // With near 1, far 40, a 90 degree field of view and aspect 1, zc is 20.5, farW and farH are 40,
  // and the radius is about 59.8.
  const float zc = 0.5f * (f + n);
  const float radius = std::max(std::sqrt((f - zc) * (f - zc) + d2), 1.f);
  const Vec3 centre = cam.transform().position() + cam.transform().forward() * zc;
  const Vec3 dir = Normalized(lightDir);
  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical sun
  // switches to the Z axis.
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAt(centre - dir * radius * 2.f, centre, up);
  // Snap the centre to whole texels in light space.
  const float texel = 2.f * radius / float(std::max(256, RenderSettings::shadowMapSize));
  Vec4 origin = view * Vec4(centre, 1);
  const Vec2 snapped = glm::floor(Vec2(origin) / texel) * texel;
  view = glm::translate(Mat4(1), Vec3(snapped - Vec2(origin), 0)) * view;
  // The eye sits two radii before the centre, so the sphere fills depths of one to three radii.
  // The radius of depth in front of it leaves room for casters between the sun and the view.
  const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.f, radius * 4.f);
  return proj * view;
}

}  // namespace

// Overwrites every part of the pass, so one object can serve camera after camera. The collector
// and sort keys are members too, so calls on one system must not overlap.
void RenderSystem::BuildPass(const Camera& cam, int cameraIndex, CameraPass& pass) {
  pass.cameraIndex = cameraIndex;
  pass.view = cam.worldToCameraMatrix();
  pass.projection = cam.projectionMatrix();
  pass.position = cam.transform().position();
  pass.clearFlags = int(cam.clearFlags);
  pass.background = cam.backgroundColor;
  pass.farClip = cam.farClipPlane;

  // The sun first: its shadow box decides which objects out of sight still cast.
  pass.light = {};
  if (Light* sun = Light::sun()) {
    LightInfo& l = pass.light;
    l.enabled = true;
    l.direction = sun->transform().forward();
    l.color = sun->color;
    l.intensity = sun->intensity;
    // Both the quality setting and the light itself have to allow shadows; with no sun, the
    // default LightInfo leaves them off.
    l.shadows = RenderSettings::shadows && sun->shadows != LightShadows::None;
    l.softShadows = sun->shadows == LightShadows::Soft;
    l.shadowStrength = Clamp01(sun->shadowStrength);
    l.shadowBias = sun->shadowBias;
    if (l.shadows) l.lightViewProj = FitShadow(cam, l.direction);
  }

  RenderCollector& c = collector_;
  c.items.clear();
  c.camera = &cam;
  c.cameraPosition = pass.position;
  c.cameraForward = cam.transform().forward();
  c.cameraUp = cam.transform().up();
  c.cameraRight = cam.transform().right();
  FrustumPlanes(pass.projection * pass.view, c.planes);
  c.shadows = pass.light.shadows;
  if (c.shadows) FrustumPlanes(pass.light.lightViewProj, c.shadowPlanes);
  // Collect runs inside a loop over the live registry, so it must not enable or disable renderers.
  for (Renderer* r : RenderRegistry::renderers()) {
    if (!r->isActiveAndEnabled()) continue;
    // Masking the layer with 31 keeps the shift within the int's width; layer 33 would test bit 1.
    if (!(cam.cullingMask & (1 << (r->gameObject().layer & 31)))) continue;
    r->Collect(c);
  }
  // Sorted by small keys, then gathered once in that order: a draw item is large,
  // and moving it through the sort cost more than the sort itself. Ties keep the
  // collection order, as a stable sort would.
  std::vector<SortKey>& keys = sortKeys_;
  keys.clear();
  keys.reserve(c.items.size());
  for (uint32_t i = 0; i < c.items.size(); ++i) {
    const DrawItem& d = c.items[i];
    // A broken transform's NaN distance would upset the sort: such a draw goes last.
    const float distance =
        std::isnan(d.distance) ? std::numeric_limits<float>::infinity() : d.distance;
    keys.push_back({d.queue, d.sortingOrder, distance, d.sequence, i});
  }
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Both queues are equal at this point, so testing one is enough. At distances 5 and 12, opaque
    // draws go 5 then 12 and transparent ones 12 then 5, unless sortingOrder differs; opaque draws
    // ignore sortingOrder.
    const bool transparent = a.queue > render_queue::kAlphaTest;
    if (transparent) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.distance != b.distance) return a.distance > b.distance;  // back to front
    } else if (a.distance != b.distance) {
      return a.distance < b.distance;  // front to back
    }
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    // The collection index is unique, so no two keys compare equal and std::sort gives a
    // repeatable order.
    return a.index < b.index;
  });
  pass.items.clear();
  pass.items.reserve(keys.size());
  for (const SortKey& k : keys) pass.items.push_back(c.items[k.index]);

  pass.shadowCasters.clear();
  // Caster indices refer to the sorted pass.items, so this has to follow the gathering above.
  if (pass.light.shadows) {
    for (uint32_t i = 0; i < pass.items.size(); ++i) {
      const DrawItem& d = pass.items[i];
      if (!d.castShadows || !d.material || !d.material->drawState().castsShadows || d.billboard)
        continue;
      // Beyond the shadow box (further than the shadow distance) nothing shows.
      if (d.boundsRadius >= 0 && !c.CastsIntoView(d.boundsCentre, d.boundsRadius)) continue;
      pass.shadowCasters.push_back(i);
    }
  }
}

void RenderSystem::Render() {
  Screen::width = std::max(1, Screen::width);
  Screen::height = std::max(1, Screen::height);
  device_->BeginFrame(width(), height());
  // Sorting this local vector leaves the registry's order alone, and cameras of equal depth keep
  // their relative order.
  std::vector<Camera*> cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // One pass kept across frames, so its lists keep their room.
  CameraPass& pass = pass_;
  for (size_t i = 0; i < cams.size(); ++i) {
    // The index is the camera's place in depth order, not its registry index.
    BuildPass(*cams[i], int(i), pass);
    device_->DrawCamera(pass);
  }
  device_->Draw2D(Draw2D::TakeFrame());
  rendered_ = true;
  ++frames_;
  // Read after the 2D layer and before EndFrame presents, so a screenshot includes the interface.
  // One readback serves all requested files.
  if (!screenshots_.empty()) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (device_->ReadPixels(px, w, h)) {
      auto tex = Texture::Create(w, h, px.data());
      for (const std::string& file : screenshots_) {
        // The error_code overload keeps a directory that cannot be created from throwing out of
        // the frame.
        std::error_code ec;
        const auto parent = std::filesystem::path(file).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (tex->SavePng(file)) Log::Info("render", "screenshot written to ", file);
      }
    } else {
      Log::Error("render", "the frame could not be read back for the screenshot");
    }
    // Cleared after a failed readback too, so a request is tried once and not repeated each frame.
    screenshots_.clear();
  }
}

bool RenderSystem::ReadFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
  return device_->ReadPixels(rgba, w, h);
}

// The flag limits presenting to once per Render; a call without a new frame does nothing.
void RenderSystem::EndFrame() {
  if (rendered_) device_->Present();
  rendered_ = false;
}

// ---- screen capture -----------------------------------------------------------

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture() {
  // Reads the device at once, unlike CaptureScreenshot, which queues the file for the end of a
  // Render. Without a frame the caller still gets a texture of the screen's size, at least 1 by 1,
  // instead of null.
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  RenderSystem* rs = RenderSystem::Get();
  if (!rs || !rs->ReadFrame(px, w, h)) {
    Log::Warning("render", "screen capture without a frame; returning a blank picture");
    return std::make_shared<Texture>(std::max(1, Screen::width), std::max(1, Screen::height));
  }
  auto t = Texture::Create(w, h, px.data());
  t->name = "Screenshot";
  return t;
}

void ScreenCapture::CaptureScreenshot(const std::string& file) {
  if (RenderSystem* rs = RenderSystem::Get())
    rs->RequestScreenshot(file);
  else
    Log::Warning("render", "no renderer running; screenshot '", file, "' skipped");
}

}  // namespace eng
