#include "services/device/render_pipeline_settings.h"

#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/device/device_info.h"
#include "platform/render/render_settings.h"

namespace golf {

namespace {
eng::TypeRegistration<RenderPipelineSettings> reg("RenderPipelineSettings", [](auto& t) {
  t.Field("CameraRigSettings", &RenderPipelineSettings::CameraRigSettings);
});
}  // namespace

void RenderPipelineSettings::Start() {
  const bool large = UsesOverride(eng::DeviceInfo::systemMemorySize());
  current_ = large ? &overrideRenderPipelineAsset : &defaultRenderPipelineAsset;
  eng::RenderSettings::msaaSamples = current_->msaaSamples;
  eng::RenderSettings::shadowMapSize = current_->shadowMapSize;
  eng::RenderSettings::shadowDistance = current_->shadowDistance;
  if (CameraRigSettings) {
    if (auto* cam = CameraRigSettings->GetComponentInChildren<eng::VirtualCamera>(true))
      cam->farClipPlane = large ? 3500.f : 1500.f;
  }
}

}  // namespace golf
