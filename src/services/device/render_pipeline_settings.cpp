/*
 * Picks a quality profile and a camera far clip from the device's memory, once, in Start.
 */
#include "services/device/render_pipeline_settings.h"

#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/device/device_info.h"

namespace golf {

namespace {
eng::TypeRegistration<RenderPipelineSettings> reg("RenderPipelineSettings", [](auto& t) {
  t.Field("CameraRigSettings", &RenderPipelineSettings::CameraRigSettings);
});
}  // namespace

void RenderPipelineSettings::Start() {
  const int memory = eng::DeviceInfo::systemMemorySize();
  const auto& asset =
      UsesOverride(memory) ? overrideRenderPipelineAsset : defaultRenderPipelineAsset;
  if (asset) eng::QualitySettings::SetProfile(eng::QualitySettings::level(), *asset);
  // The far clip does not depend on a profile being set: 3500 MB still gives 1500, and 4000 MB
  // gives 3500.
  if (CameraRigSettings) {
    if (auto* cam = CameraRigSettings->GetComponentInChildren<eng::VirtualCamera>(true))
      cam->farClipPlane = FarClipFor(memory);
  }
}

}  // namespace golf
