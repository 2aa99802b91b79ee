#pragma once
// Drives the real camera (the Camera on the same object) from the live virtual
// camera. When the live camera changes, the view blends from the old to the new
// over a blend time: the default blend, or the first custom blend whose from/to
// names match ("*" matches any camera; names are the virtual cameras' object
// names). Disabling the brain and enabling it again cuts to the live camera on
// the next frame without a blend.

#include <string>
#include <vector>

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"

namespace eng {

enum class BlendStyle { Cut = 0, EaseInOut = 1, Linear = 2 };

struct CameraBlendDefinition {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2.f;
  bool operator==(const CameraBlendDefinition&) const = default;
};

struct CustomBlend {
  std::string from = "*";
  std::string to = "*";
  CameraBlendDefinition blend;
  bool operator==(const CustomBlend&) const = default;
};

class CameraBrain : public Component {
 public:
  CameraBlendDefinition defaultBlend;
  std::vector<CustomBlend> customBlends;
  bool ignoreTimeScale = false;

  // Sets the time of custom blend `index` (created, matching any pair, if missing).
  void SetCustomBlendTime(size_t index, float seconds);

  VirtualCamera* activeVirtualCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // 0..1 through the current blend (1 when not blending), before easing.
  float blendProgress() const;
  float blendDuration() const { return blendTime_; }
  const CameraState& currentState() const { return current_; }

  ~CameraBrain() override;
  void OnEnable() override;
  void LateUpdate() override;

  // The brain showing this virtual camera, if any.
  static CameraBrain* BrainFor(const VirtualCamera* vcam);

  // Runs one update now (tests, or a scene that needs the camera placed at once).
  void ManualUpdate(float deltaTime);

 private:
  CameraBlendDefinition BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;
  void Apply();

  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> outgoing_;
  CameraState outgoingLast_;
  CameraState current_;
  bool blending_ = false;
  float blendTime_ = 0.f;
  float blendElapsed_ = 0.f;
  BlendStyle blendStyle_ = BlendStyle::EaseInOut;
  bool cutNext_ = true;
  long lastFrame_ = -1;
};

}  // namespace eng
