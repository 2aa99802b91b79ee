#pragma once
// Render settings and the camera's view distance chosen by device memory: phones
// with at most 3500 MB draw with the lighter default settings and a far clip of
// 1500; larger ones with the override settings and 3500.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

// A set of render settings applied as one (anti-aliasing and shadows).
struct RenderPipelineAsset {
  int msaaSamples = 4;
  int shadowMapSize = 2048;
  float shadowDistance = 40.f;
};

class RenderPipelineSettings : public eng::Component {
 public:
  static constexpr int kMemoryLimit = 3500;

  RenderPipelineAsset defaultRenderPipelineAsset{
      .msaaSamples = 2, .shadowMapSize = 1024, .shadowDistance = 30.f};
  RenderPipelineAsset overrideRenderPipelineAsset{};
  // The object carrying the player's orbit camera.
  eng::Ref<eng::GameObject> CameraRigSettings;

  void Start() override;

  // Which asset and far clip a device with this much memory gets.
  static bool UsesOverride(int memoryMegabytes) { return memoryMegabytes > kMemoryLimit; }
  const RenderPipelineAsset* currentAsset() const { return current_; }

 private:
  const RenderPipelineAsset* current_ = nullptr;
};

}  // namespace golf
