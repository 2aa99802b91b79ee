/*
 * Once per frame, picks the virtual camera with the highest priority, asks it for its state and
 * copies that pose and lens to the real camera. When the pick changes, it keeps the outgoing view
 * and mixes it with the new one until the blend time has passed. A process-wide list of brains
 * lets a virtual camera find out whether it is being shown. The codecs and registrations at the
 * end expose the blend settings as fields.
 */
#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

namespace eng {

namespace {

// Holds plain pointers, so the destructor must take each brain out. A disabled brain stays listed,
// which is why BrainFor checks isActiveAndEnabled.
std::vector<CameraBrain*>& Brains() {
  static std::vector<CameraBrain*> list;
  return list;
}

CameraState Mix(const CameraState& a, const CameraState& b, float t) {
  CameraState s;
  s.position = a.position + (b.position - a.position) * t;
  s.rotation = glm::slerp(a.rotation, b.rotation, t);
  s.fieldOfView = LerpUnclamped(a.fieldOfView, b.fieldOfView, t);
  // The far plane is not interpolated, since 0 means "not set" and is no distance. The incoming
  // camera's value applies from the first blended frame if it has one, otherwise the outgoing
  // one's.
  s.farClipPlane = b.farClipPlane > 0 ? b.farClipPlane : a.farClipPlane;
  return s;
}

}  // namespace

void CameraBrain::SetCustomBlendTime(size_t index, float seconds) {
  // Growing the list fills new entries with defaults, which match any pair. BlendFor stops at the
  // first match, so position in the list matters.
  if (customBlends.size() <= index) customBlends.resize(index + 1);
  customBlends[index].blend.time = std::max(0.f, seconds);
}

float CameraBrain::blendProgress() const {
  // Testing blendTime_ also keeps the division from seeing zero. With a 2 s blend and 0.5 s
  // elapsed the result is 0.25.
  if (!blending_ || blendTime_ <= 0.f) return 1.f;
  return Clamp01(blendElapsed_ / blendTime_);
}

CameraBrain::~CameraBrain() {
  auto& list = Brains();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CameraBrain::OnEnable() {
  // Coming back on shows the live camera at once.
  cutNext_ = true;
  blending_ = false;
  auto& list = Brains();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

CameraBrain* CameraBrain::BrainFor(const VirtualCamera* vcam) {
  for (CameraBrain* b : Brains())
    if (b->isActiveAndEnabled() && b->live_.get() == vcam) return b;
  return nullptr;
}

// The first matching entry wins, so specific pairs must come before wildcards. Names are compared
// exactly.
CameraBlendDefinition CameraBrain::BlendFor(const VirtualCamera* from,
                                            const VirtualCamera* to) const {
  const std::string fromName = from ? from->name() : std::string();
  const std::string toName = to ? to->name() : std::string();
  for (const CustomBlend& c : customBlends) {
    const bool fromOk = c.from == "*" || c.from == fromName;
    const bool toOk = c.to == "*" || c.to == toName;
    if (fromOk && toOk) return c.blend;
  }
  return defaultBlend;
}

void CameraBrain::LateUpdate() {
  ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime);
}

void CameraBrain::ManualUpdate(float dt) {
  // One update per frame: after an explicit ManualUpdate, the LateUpdate of that frame does
  // nothing, so blend time isn't counted twice.
  if (lastFrame_ == Time::frameCount) return;
  lastFrame_ = Time::frameCount;
  VirtualCamera* top = VirtualCamera::HighestPriority();
  VirtualCamera* previous = live_.get();
  if (cutNext_ || !previous) {
    live_ = top;
    blending_ = false;
    cutNext_ = false;
  } else if (top != previous) {
    const CameraBlendDefinition def = BlendFor(previous, top);
    // With no camera left there is nothing to blend to. live_ becomes null and the early return
    // below leaves the real camera where it was.
    if (!top || def.style == BlendStyle::Cut || def.time <= 0.f) {
      blending_ = false;
    } else {
      if (blending_) {
        // Blending again mid-way: start from where the view is now.
        outgoing_.reset();
        outgoingLast_ = current_;
      } else {
        outgoing_ = previous;
        // Seeds the outgoing state so the blend still has a start point if outgoing_ gives null
        // later.
        outgoingLast_ = previous->state();
      }
      blending_ = true;
      blendElapsed_ = 0.f;
      // Time and style are copied, so editing the settings during a blend doesn't change the one
      // in progress.
      blendTime_ = def.time;
      blendStyle_ = def.style;
    }
    live_ = top;
  }
  VirtualCamera* live = live_.get();
  if (!live) return;
  const CameraState to = live->UpdateCameraState(dt);
  if (blending_) {
    blendElapsed_ += std::max(0.f, dt);
    // The outgoing camera keeps updating, so a rig that follows a moving target goes on moving
    // while it fades out. Without it, the last known state is held.
    if (VirtualCamera* out = outgoing_.get()) outgoingLast_ = out->UpdateCameraState(dt);
    const float t = blendProgress();
    // Smoothstep: slow at both ends, with 0 and 1 unchanged. At t = 0.25 the weight is 0.0625 *
    // 2.5 = 0.156.
    const float w = blendStyle_ == BlendStyle::EaseInOut ? t * t * (3.f - 2.f * t) : t;
    current_ = Mix(outgoingLast_, to, w);
    // Ends only after mixing with a weight of 1, so this frame already shows the new camera's
    // pose.
    if (t >= 1.f) {
      blending_ = false;
      outgoing_.reset();
    }
  } else {
    current_ = to;
  }
  Apply();
}

void CameraBrain::Apply() {
  transform().SetPositionAndRotation(current_.position, current_.rotation);
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = current_.fieldOfView;
    if (current_.farClipPlane > 0) cam->farClipPlane = current_.farClipPlane;
  }
}

// ---- template fields ----------------------------------------------------------

template <>
struct FieldCodec<CameraBlendDefinition> {
  static constexpr bool kIsReference = false;
  static Json Write(const CameraBlendDefinition& b, const RefContext*) {
    return {{"style", int(b.style)}, {"time", b.time}};
  }
  static void Read(const Json& j, CameraBlendDefinition& b, const RefContext*) {
    // A bare number is shorthand for the time and leaves the style as it was.
    if (j.is_number()) {
      b.time = j.get<float>();
      return;
    }
    if (!j.is_object()) throw FieldError("expected a blend {\"style\", \"time\"} or a time", j);
    b.time = j.value("time", b.time);
    if (j.contains("style")) FieldCodec<BlendStyle>::Read(j["style"], b.style, nullptr);
  }
};

template <>
struct FieldCodec<CustomBlend> {
  static constexpr bool kIsReference = false;
  static Json Write(const CustomBlend& c, const RefContext* ctx) {
    return {{"from", c.from},
            {"to", c.to},
            {"blend", FieldCodec<CameraBlendDefinition>::Write(c.blend, ctx)}};
  }
  static void Read(const Json& j, CustomBlend& c, const RefContext* ctx) {
    if (!j.is_object()) throw FieldError("expected a custom blend object", j);
    // Missing names go back to the wildcard, while a missing blend keeps what c already holds.
    c.from = j.value("from", std::string("*"));
    c.to = j.value("to", std::string("*"));
    if (j.contains("blend")) FieldCodec<CameraBlendDefinition>::Read(j["blend"], c.blend, ctx);
  }
};

namespace {

// The bool exists only so that the lambda runs during static initialization and fills the name
// table.
const bool g_names = [] {
  EnumNames<BlendStyle>::names = {{BlendStyle::Cut, "Cut"},
                                  {BlendStyle::EaseInOut, "EaseInOut"},
                                  {BlendStyle::Linear, "Linear"}};
  return true;
}();

TypeRegistration<CameraBrain> g_brain("CameraBrain", [](auto& t) {
  t.Field("defaultBlend", &CameraBrain::defaultBlend);
  t.Field("customBlends", &CameraBrain::customBlends);
  t.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
  t.ExecutionOrder(1000);
});

}  // namespace

}  // namespace eng
