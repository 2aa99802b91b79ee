#pragma once
// Render settings and the camera's view distance chosen by device memory: phones
// with at most 3500 MB draw with the default render settings and a far clip of 1500;
// larger ones with the override settings and 3500. Render settings left unset keep
// the profile of the quality level chosen at start-up.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/quality_settings.h"

namespace golf {

class RenderPipelineSettings : public eng::Component {
 public:
  static constexpr int kMemoryLimit = 3500;

  std::optional<eng::QualityProfile> defaultRenderPipelineAsset;
  std::optional<eng::QualityProfile> overrideRenderPipelineAsset;
  // The object carrying the player's orbit camera.
  eng::Ref<eng::GameObject> CameraRigSettings;

  void Start() override;

  static bool UsesOverride(int memoryMegabytes) { return memoryMegabytes > kMemoryLimit; }
  static float FarClipFor(int memoryMegabytes) {
    return UsesOverride(memoryMegabytes) ? 3500.f : 1500.f;
  }
};

}  // namespace golf
