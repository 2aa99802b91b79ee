#pragma once
// The virtual camera rig. Virtual cameras describe where a camera could be; the
// CameraBrain on the real camera follows the live one (the highest priority among
// the enabled virtual cameras; on equal priority the one enabled last) and blends
// when the live camera changes.
//
// Input: every rig asks one process-wide provider for its input axes by name each
// frame (default: eng::Input::GetAxis, so "Mouse X" is the pointer's horizontal
// movement). Game code replaces it with CameraInput::SetProvider.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class CameraInput {
 public:
  using Provider = std::function<float(std::string_view axisName)>;
  static void SetProvider(Provider provider);  // nullptr restores the default
  static float GetAxis(std::string_view axisName);
  static void ResetProvider() { SetProvider(nullptr); }
};

// Where a virtual camera puts the real camera this frame.
struct CameraState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.f;
  float farClipPlane = 0.f;  // 0: the real camera keeps its own
};

class VirtualCamera : public Component {
 public:
  ~VirtualCamera() override;
  void OnEnable() override;
  void OnDisable() override;

  int priority = 10;
  float fieldOfView = 60.f;
  // The lens's far clip plane; 0 leaves the real camera's own.
  float farClipPlane = 0.f;
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;

  // Priority as a property, for code written that way.
  int Priority() const { return priority; }
  void SetPriority(int p) { priority = p; }

  // Computes this frame's state (once per frame; later calls return the same).
  // The base keeps the object's own pose; rigs place it.
  const CameraState& UpdateCameraState(float deltaTime);
  const CameraState& state() const { return state_; }
  // True while the brain shows this camera (alone or as the target of a blend).
  bool isLive() const;

  // The live camera among the enabled ones (nullptr when none).
  static VirtualCamera* HighestPriority();
  static const std::vector<VirtualCamera*>& active();
  uint64_t activationSequence() const { return activation_; }

 protected:
  // Place the camera: write position and rotation for this frame.
  virtual void Place(CameraState& state, float deltaTime);
  // Rotation that looks from `from` at the look-at target (or keeps `fallback`).
  Quat LookRotationFrom(const Vec3& from, const Quat& fallback) const;

 private:
  CameraState state_;
  long stateFrame_ = -1;
  uint64_t activation_ = 0;
  int registryIndex_ = -1;
};

// One orbit ring of the orbit camera: height above the target and radius.
struct Orbit {
  float height = 0.f;
  float radius = 5.f;
  bool operator==(const Orbit&) const = default;
};

// How an axis of the rig reads its input.
enum class AxisInput {
  // A rate, like a held stick: value += input x maxSpeed x dt.
  Speed,
  // How far to move this frame, like a pointer's movement: value += input x maxSpeed.
  // The result of a drag is then the same at any frame rate.
  Displacement,
};

// An axis of the rig driven by the input provider.
struct AxisState {
  float value = 0.f;
  float maxSpeed = 300.f;
  AxisInput inputKind = AxisInput::Speed;
  std::string inputAxisName;
  bool invertInput = false;
  float inputAxisValue = 0.f;  // last input read
};

// Follows a target and looks at it from a point on its orbit: heading (degrees
// around the world up axis; 0 is behind the target on -Z, positive turns
// clockwise seen from above) and a vertical value 0..1 that blends the low (0),
// middle (0.5) and high (1) orbits.
class OrbitCamera : public VirtualCamera {
 public:
  OrbitCamera();

  AxisState xAxis;  // the heading, in degrees (wraps)
  AxisState yAxis;  // the vertical value, 0..1
  Orbit lowOrbit{0.5f, 4.f};
  Orbit middleOrbit{2.5f, 6.f};
  Orbit highOrbit{6.f, 5.f};
  Vec3 lookAtOffset{0, 0, 0};  // added to the look-at point
  // How far past the target, along the heading, the camera looks (world units):
  // the target then sits lower on screen and more of the way ahead shows.
  float lookAhead = 0.f;
  bool inputEnabled = true;  // read the input provider every frame
  // Seconds to close most of the distance to the orbit point (0: exact).
  float positionDamping = 0.f;

  // The heading and vertical value as named values.
  float heading() const { return xAxis.value; }
  void SetHeading(float degrees) { xAxis.value = degrees; }
  float verticalValue() const { return yAxis.value; }
  void SetVerticalValue(float v) { yAxis.value = v; }

  // The orbit (height, radius) for a vertical value, and the point on it.
  Orbit OrbitAt(float vertical) const;
  Vec3 OrbitPosition(const Vec3& target, float headingDegrees, float vertical) const;

 protected:
  void Place(CameraState& state, float deltaTime) override;

 private:
  bool placed_ = false;
};

// Keeps a fixed offset from the target (in world axes, or turned with the
// target's heading) and looks at the look-at target (or the follow target).
class OrbitalFollowCamera : public VirtualCamera {
 public:
  Vec3 followOffset{0, 3, -6};
  bool offsetInTargetSpace = false;  // turn the offset with the target's yaw
  float positionDamping = 0.f;

 protected:
  void Place(CameraState& state, float deltaTime) override;

 private:
  bool placed_ = false;
};

}  // namespace eng
