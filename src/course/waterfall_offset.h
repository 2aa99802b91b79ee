#pragma once
// Falling water: the main texture of the renderer's own material is tiled at start
// and scrolls along x at `scrollSpeed` / 5 texture widths a second.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace golf {

class Waterfall_offset : public eng::Component {
 public:
  float scrollSpeed = 0.5f;
  eng::Ref<eng::Renderer> rend;  // this object's renderer, taken at start
  float xTiling = 1.96f;
  float yTiling = 1.2f;

  void Start() override;
  void Update() override;

 private:
  float startTime_ = 0.f;
};

}  // namespace golf
