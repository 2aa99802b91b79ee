/*
 * Turns each frame into a RecordedFrame instead of a picture. BeginFrame starts current_,
 * DrawCamera and Draw2D fill it, and Present moves it to last_, so the calls are expected in that
 * order. ReadPixels has no drawn picture to return and fills the image with the frame's clear
 * colour.
 */
#include "platform/render/null_device.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/render_settings.h"

namespace eng {

void NullDevice::BeginFrame(int width, int height) {
  current_ = {};
  current_.width = width;
  current_.height = height;
  clear_ = Color::Black();
  inFrame_ = true;
}

void NullDevice::DrawCamera(const CameraPass& pass) {
  ++current_.cameras;
  // The clear colour is tracked even with record_ off, because ReadPixels needs it. The last
  // camera that clears wins; other flag values leave the colour as it was.
  if (pass.clearFlags == 1) {
    current_.sky = true;
    clear_ = RenderSettings::skyHorizonColor;
  } else if (pass.clearFlags == 2) {
    clear_ = pass.background;
  }
  if (!record_) return;
  casts_.assign(pass.items.size(), 0);
  // shadowCasters holds indices into pass.items, so each must be below its size. The assign above
  // drops the flags of the previous pass.
  for (uint32_t i : pass.shadowCasters) casts_[i] = 1;
  current_.draws.reserve(current_.draws.size() + pass.items.size());
  for (size_t i = 0; i < pass.items.size(); ++i) {
    const DrawItem& d = pass.items[i];
    if (d.shadowOnly) continue;  // in the shadow map only, not on screen
    RecordedDraw& r = current_.draws.emplace_back();
    if (d.object) r.object = d.object->name;
    r.cameraIndex = pass.cameraIndex;
    r.queue = d.queue;
    r.triangles = d.indexCount / 3;
    r.shadowCaster = casts_[i] != 0;
    if (const Material* m = d.material) {
      const Material::DrawState& s = m->drawState();
      r.material = m->name;
      r.materialId = m->id();
      r.surface = s.surface;
      r.srcBlend = int(s.srcBlend);
      r.dstBlend = int(s.dstBlend);
      r.blending = s.blending;
      r.zWrite = s.zWrite;
      r.baseColor = s.baseColor;
      r.mainTextureScale = Vec2(s.baseMapST.x, s.baseMapST.y);
      r.mainTextureOffset = Vec2(s.baseMapST.z, s.baseMapST.w);
    }
  }
}

void NullDevice::Draw2D(const std::vector<Batch2D>& batches) {
  if (record_) current_.ui = batches;
}

void NullDevice::Draw2D(std::vector<Batch2D>&& batches) {
  if (record_) current_.ui = std::move(batches);
}

bool NullDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Between frames the picture is the last presented one.
  const RecordedFrame& f = inFrame_ ? current_ : last_;
  const Color clear = inFrame_ ? clear_ : lastClear_;
  // Before the first frame the size is 0 x 0, which gives a 1 x 1 image.
  width = std::max(1, f.width);
  height = std::max(1, f.height);
  rgba.resize(size_t(width) * size_t(height) * 4);
  // Clamped, then rounded to nearest: 0.5 becomes 127.5 and so 128.
  auto b = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = b(clear.r);
    rgba[i + 1] = b(clear.g);
    rgba[i + 2] = b(clear.b);
    rgba[i + 3] = 255;
  }
  return true;
}

void NullDevice::Present() {
  last_ = std::move(current_);
  // A moved-from frame has unspecified contents, so it is reset explicitly.
  current_ = {};
  lastClear_ = clear_;
  inFrame_ = false;
  ++presented_;
}

}  // namespace eng
