/*
 * Keeps the list of enabled virtual cameras, ranks them and computes where each one would place
 * the view. The brain pulls a state through UpdateCameraState, which calls the rig's Place at most
 * once per frame, adds the lens values and moves the camera's own object to match. The orbit rig
 * turns input axes into a heading and height around its target, and the follow rig holds an
 * offset. Both remember their last position in the state, which damping starts from.
 */
#include "platform/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera_brain.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace eng {

// ---- input provider ---------------------------------------------------------

namespace {

// A function-local static, so it is constructed on first use even when another file's static
// initializer gets here first.
CameraInput::Provider& ProviderSlot() {
  static CameraInput::Provider p;
  return p;
}

ResetHook g_resetInput{"CameraInput", [] { CameraInput::ResetProvider(); }};

std::vector<VirtualCamera*>& Active() {
  static std::vector<VirtualCamera*> list;
  return list;
}
// Grows with each enable, which orders cameras of equal priority by how recently they were
// enabled.
uint64_t g_activation = 0;

// Exponential approach: covers about 95% of the way in `seconds`.
Vec3 Damp(const Vec3& from, const Vec3& to, float seconds, float dt) {
  // With no damping or no elapsed time the result is the target itself, which also avoids dividing
  // by zero.
  if (seconds <= 0.f || dt <= 0.f) return to;
  // The exponential makes the result independent of the frame rate for a fixed target. With
  // seconds = 1, one step of 1 s leaves e^-3, about 5%, and two steps of 0.5 s leave e^-1.5 twice,
  // the same 5%.
  const float k = 1.f - std::exp(-3.f * dt / seconds);
  return from + (to - from) * k;
}

}  // namespace

void CameraInput::SetProvider(Provider provider) { ProviderSlot() = std::move(provider); }

float CameraInput::GetAxis(std::string_view axisName) {
  // An axis without a name reads as zero and never reaches the provider, so clearing inputAxisName
  // switches off that axis.
  if (axisName.empty()) return 0.f;
  if (const Provider& p = ProviderSlot()) return p(axisName);
  return Input::GetAxis(axisName);
}

// ---- VirtualCamera ------------------------------------------------------------

VirtualCamera::~VirtualCamera() { OnDisable(); }

void VirtualCamera::OnEnable() {
  activation_ = ++g_activation;
  auto& list = Active();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  // Forgets the cached frame, so a camera enabled again within a frame is placed afresh.
  stateFrame_ = -1;
}

// Also run by the destructor, so it must cope with a camera that is no longer in the list.
void VirtualCamera::OnDisable() {
  auto& list = Active();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<VirtualCamera*>& VirtualCamera::active() { return Active(); }

VirtualCamera* VirtualCamera::HighestPriority() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : Active()) {
    if (!v->isActiveAndEnabled()) continue;
    // On equal priority the larger activation number wins: two cameras at 10 with activations 3
    // and 5 give the second.
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activation_ > best->activation_))
      best = v;
  }
  return best;
}

bool VirtualCamera::isLive() const { return CameraBrain::BrainFor(this) != nullptr; }

const CameraState& VirtualCamera::UpdateCameraState(float deltaTime) {
  // A second call in the frame must not run Place again, or the rig would apply its input and
  // damping twice. The deltaTime of such a call is ignored.
  if (stateFrame_ == Time::frameCount) return state_;
  stateFrame_ = Time::frameCount;
  Place(state_, deltaTime);
  // The lens is copied after Place, so the public fields override whatever a rig wrote there.
  state_.fieldOfView = fieldOfView;
  state_.farClipPlane = farClipPlane;
  // The virtual camera's object follows its own state, so game code can read
  // where the rig is.
  transform().SetPositionAndRotation(state_.position, state_.rotation);
  return state_;
}

// Rigs also fall back to this when they have no target. The object was moved to the last state, so
// the view then stays where it was.
void VirtualCamera::Place(CameraState& s, float) {
  s.position = transform().position();
  s.rotation = transform().rotation();
}

Quat VirtualCamera::LookRotationFrom(const Vec3& from, const Quat& fallback) const {
  GameObject* target = lookAt ? lookAt.get() : follow.get();
  if (!target) return fallback;
  const Vec3 d = target->transform().position() - from;
  // Closer than about 0.00001 units there is no usable direction, so the old rotation is kept.
  if (SqrMagnitude(d) < 1e-10f) return fallback;
  return quat::LookRotation(d);
}

// ---- OrbitCamera --------------------------------------------------------------

OrbitCamera::OrbitCamera() {
  xAxis.inputAxisName = "Mouse X";
  xAxis.maxSpeed = 300.f;
  yAxis.inputAxisName = "Mouse Y";
  // The vertical axis spans only 0 to 1, so at full input a rate of 2 goes from the middle orbit
  // to the top in 0.25 s.
  yAxis.maxSpeed = 2.f;
  yAxis.value = 0.5f;
}

// Two straight segments joined at the middle orbit. With the default orbits, 0.25 is halfway from
// low to middle: height 1.5 and radius 5. Out-of-range values are clamped, which covers
// SetVerticalValue, as it stores its argument unchecked.
Orbit OrbitCamera::OrbitAt(float vertical) const {
  const float v = Clamp01(vertical);
  if (v <= 0.5f) {
    const float t = v / 0.5f;
    return {LerpUnclamped(lowOrbit.height, middleOrbit.height, t),
            LerpUnclamped(lowOrbit.radius, middleOrbit.radius, t)};
  }
  const float t = (v - 0.5f) / 0.5f;
  return {LerpUnclamped(middleOrbit.height, highOrbit.height, t),
          LerpUnclamped(middleOrbit.radius, highOrbit.radius, t)};
}

Vec3 OrbitCamera::OrbitPosition(const Vec3& target, float headingDegrees, float vertical) const {
  const Orbit o = OrbitAt(vertical);
  // Heading 0 sits at -Z from the target; heading 90 swings the radius round to -X.
  return target + quat::AngleAxis(headingDegrees, vec::up) * Vec3(0, o.height, -o.radius);
}

void OrbitCamera::Place(CameraState& s, float dt) {
  if (inputEnabled) {
    auto drive = [&](AxisState& a) {
      float in = CameraInput::GetAxis(a.inputAxisName);
      if (a.invertInput) in = -in;
      a.inputAxisValue = in;
      // A displacement is already an amount for this frame, so scaling it by dt would make drags
      // depend on the frame rate.
      return a.inputKind == AxisInput::Displacement ? in * a.maxSpeed : in * a.maxSpeed * dt;
    };
    const float dx = drive(xAxis);
    // fmod keeps the sign: 350 + 20 gives 10, and -350 - 20 gives -10. A heading set from code is
    // wrapped only once input moves it.
    if (dx != 0.f) xAxis.value = std::fmod(xAxis.value + dx, 360.f);
    const float dy = drive(yAxis);
    if (dy != 0.f) yAxis.value = Clamp01(yAxis.value + dy);
  }
  // The orbit centre prefers follow, while the aim point below prefers lookAt; either one alone
  // serves for both.
  GameObject* target = follow ? follow.get() : lookAt.get();
  if (!target) {
    VirtualCamera::Place(s, dt);
    return;
  }
  const Vec3 wanted = OrbitPosition(target->transform().position(), xAxis.value, yAxis.value);
  // The first placement jumps to the orbit, since the state still holds its default position and
  // damping would glide in from there.
  s.position = placed_ ? Damp(s.position, wanted, positionDamping, dt) : wanted;
  placed_ = true;
  GameObject* look = lookAt ? lookAt.get() : target;
  const Vec3 ahead = quat::AngleAxis(xAxis.value, vec::up) * Vec3(0, 0, lookAhead);
  // Aims from the damped position, not the wanted one, so the target stays centred while the
  // camera catches up.
  const Vec3 d = look->transform().position() + lookAtOffset + ahead - s.position;
  if (SqrMagnitude(d) > 1e-10f) s.rotation = quat::LookRotation(d);
}

// ---- OrbitalFollowCamera ------------------------------------------------------

void OrbitalFollowCamera::Place(CameraState& s, float dt) {
  GameObject* target = follow ? follow.get() : lookAt.get();
  if (!target) {
    VirtualCamera::Place(s, dt);
    return;
  }
  Vec3 offset = followOffset;
  if (offsetInTargetSpace) {
    const Vec3 f = target->transform().forward();
    // Only the yaw is taken, so a target that pitches or rolls doesn't tilt the offset. Facing +X
    // gives 90 degrees and turns (0, 3, -6) into (-6, 3, 0).
    const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
    offset = quat::AngleAxis(yaw, vec::up) * offset;
  }
  const Vec3 wanted = target->transform().position() + offset;
  s.position = placed_ ? Damp(s.position, wanted, positionDamping, dt) : wanted;
  placed_ = true;
  s.rotation = LookRotationFrom(s.position, s.rotation);
}

// ---- template fields ----------------------------------------------------------

template <>
struct FieldCodec<Orbit> {
  static constexpr bool kIsReference = false;
  static Json Write(const Orbit& o, const RefContext*) {
    return {{"height", o.height}, {"radius", o.radius}};
  }
  static void Read(const Json& j, Orbit& o, const RefContext*) {
    // The array form sets both values; the object form keeps the current value of a key that is
    // absent.
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      o = {j[0].get<float>(), j[1].get<float>()};
    } else if (j.is_object()) {
      o.height = j.value("height", o.height);
      o.radius = j.value("radius", o.radius);
    } else {
      throw FieldError("expected {\"height\": h, \"radius\": r} or [h, r]", j);
    }
  }
};

namespace {

template <class T>
void VirtualCameraFields(TypeBuilder<T>& t) {
  // The address of an inherited member has the base class's type, so the cast restates it as a
  // member of T, the type being registered.
  t.Field("priority", static_cast<int T::*>(&VirtualCamera::priority));
  t.Field("fieldOfView", static_cast<float T::*>(&VirtualCamera::fieldOfView));
  t.Field("farClipPlane", static_cast<float T::*>(&VirtualCamera::farClipPlane));
  t.Field("follow", static_cast<Ref<GameObject> T::*>(&VirtualCamera::follow));
  t.Field("lookAt", static_cast<Ref<GameObject> T::*>(&VirtualCamera::lookAt));
}

TypeRegistration<VirtualCamera> g_vcam("VirtualCamera", [](auto& t) {
  VirtualCameraFields(t);
  t.ExecutionOrder(900);
});

TypeRegistration<OrbitCamera> g_orbit("OrbitCamera", [](auto& t) {
  VirtualCameraFields(t);
  // Heading and vertical value live inside the axis structs, so they are exposed through accessors
  // instead of as fields.
  t.Property("heading", &OrbitCamera::heading, &OrbitCamera::SetHeading);
  t.Property("verticalValue", &OrbitCamera::verticalValue, &OrbitCamera::SetVerticalValue);
  t.Field("lowOrbit", &OrbitCamera::lowOrbit);
  t.Field("middleOrbit", &OrbitCamera::middleOrbit);
  t.Field("highOrbit", &OrbitCamera::highOrbit);
  t.Field("lookAtOffset", &OrbitCamera::lookAtOffset);
  t.Field("lookAhead", &OrbitCamera::lookAhead);
  t.Field("inputEnabled", &OrbitCamera::inputEnabled);
  t.Field("positionDamping", &OrbitCamera::positionDamping);
  t.ExecutionOrder(900);
});

TypeRegistration<OrbitalFollowCamera> g_follow("OrbitalFollowCamera", [](auto& t) {
  VirtualCameraFields(t);
  t.Field("followOffset", &OrbitalFollowCamera::followOffset);
  t.Field("offsetInTargetSpace", &OrbitalFollowCamera::offsetInTargetSpace);
  t.Field("positionDamping", &OrbitalFollowCamera::positionDamping);
  t.ExecutionOrder(900);
});

}  // namespace

}  // namespace eng
