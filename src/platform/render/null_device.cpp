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
  if (pass.clearFlags == 1) {
    current_.sky = true;
    clear_ = RenderSettings::skyHorizonColor;
  } else if (pass.clearFlags == 2) {
    clear_ = pass.background;
  }
  if (!record_) return;
  std::vector<bool> casts(pass.items.size(), false);
  for (uint32_t i : pass.shadowCasters) casts[i] = true;
  for (size_t i = 0; i < pass.items.size(); ++i) {
    const DrawItem& d = pass.items[i];
    RecordedDraw r;
    r.object = d.object ? d.object->name : std::string();
    r.cameraIndex = pass.cameraIndex;
    r.queue = d.queue;
    r.triangles = d.indexCount / 3;
    r.shadowCaster = casts[i];
    if (const Material* m = d.material) {
      r.material = m->name;
      r.materialId = m->id();
      r.surface = m->GetFloat("_Surface");
      r.srcBlend = int(m->srcBlend());
      r.dstBlend = int(m->dstBlend());
      r.blending = m->blending();
      r.zWrite = m->zWrite();
      r.baseColor = m->color();
      r.mainTextureOffset = m->mainTextureOffset();
      r.mainTextureScale = m->mainTextureScale();
    }
    current_.draws.push_back(std::move(r));
  }
}

void NullDevice::Draw2D(const std::vector<Batch2D>& batches) {
  if (record_) current_.ui = batches;
}

bool NullDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Between frames the picture is the last presented one.
  const RecordedFrame& f = inFrame_ ? current_ : last_;
  const Color clear = inFrame_ ? clear_ : lastClear_;
  width = std::max(1, f.width);
  height = std::max(1, f.height);
  rgba.resize(size_t(width) * size_t(height) * 4);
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
  current_ = {};
  lastClear_ = clear_;
  inFrame_ = false;
  ++presented_;
}

}  // namespace eng
