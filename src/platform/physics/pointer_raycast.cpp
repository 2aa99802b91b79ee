/*
 * Turns the left mouse button into OnPointerDown, OnDrag and OnPointerUp calls on a 3D object. One
 * shared State carries the press from frame to frame: BeginFrame fills it on the down edge with
 * the object a ray hits, sends drags there while the button is held, and clears the target on
 * release. ScreenPointToRay supplies the ray, from the provider if one is set, else from the
 * fallback camera pose.
 */
#include "platform/physics/pointer_raycast.h"

#include "platform/core/engine.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/collider.h"

namespace eng {

namespace {

struct State {
  PhysicsPointer::RayProvider provider;
  Vec3 camPos{0, 10, -10};
  Quat camRot = quat::LookRotation(Vec3(0, -10, 10));
  float fov = 60.f;
  Ref<GameObject> target;
  PointerEventData data;
  bool held = false;
};
State& S() {
  static State s;
  return s;
}
// The provider is installed once by the camera module and outlives resets.
ResetHook reset{"PhysicsPointer press", [] {
                  S().target.reset();
                  S().held = false;
                  S().data = {};
                }};

// Copies the components into refs first, since a callback may change the object's component list
// during the loop. Each ref is checked again just before its call, so a component disabled by an
// earlier callback is skipped.
template <class Call>
void SendTo(GameObject& go, Call call) {
  std::vector<Ref<Component>> list;
  for (auto& c : go.components()) list.emplace_back(c.get());
  for (auto& r : list) {
    Component* c = r.get();
    if (c && c->lifecycle().enabledCalled && go.activeInHierarchy()) call(*c);
  }
}

class PointerSystem : public EngineSystem {
 public:
  void BeginFrame() override {
    State& s = S();
    Vec3 m = Input::mousePosition();
    Vec2 p(m.x, m.y);
    if (Input::GetMouseButtonDown(0) && !s.held) {
      // Set before the block and ray tests, so a press that is blocked or hits nothing still holds
      // the button until release and can't pick up an object midway.
      s.held = true;
      s.target.reset();
      s.data = {};
      s.data.position = s.data.pressPosition = p;
      s.data.clickTime = Time::unscaledTime;
      if (!Input::IsPressBlocked(p)) {
        if (auto ray = PhysicsPointer::ScreenPointToRay(p)) {
          RaycastHit hit;
          if (Physics::Raycast(*ray, &hit, kInfinity, PhysicsPointer::layerMask)) {
            GameObject* go = &hit.collider->gameObject();
            s.target = go;
            s.data.pointerPress = go;
            s.data.pointerDrag = go;
            s.data.pointerEnter = go;
            s.data.eligibleForClick = true;
            SendTo(*go, [&](Component& c) { c.OnPointerDown(s.data); });
          }
        }
      }
      last_ = p;
      return;
    }
    if (!s.held) return;
    s.data.delta = p - last_;
    s.data.position = p;
    last_ = p;
    GameObject* go = s.target.get();
    // The second test ends a press whose up edge fell in the same frame as the down edge, where
    // the return above skips this check.
    if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
      s.held = false;
      if (go) SendTo(*go, [&](Component& c) { c.OnPointerUp(s.data); });
      s.target.reset();
      return;
    }
    if (go) {
      if (s.data.delta != Vec2(0)) s.data.dragging = true;
      SendTo(*go, [&](Component& c) { c.OnDrag(s.data); });
    }
  }

 private:
  Vec2 last_{0};
};

SystemRegistration reg("physics pointer", 150, [] { return std::make_unique<PointerSystem>(); });

}  // namespace

void PhysicsPointer::SetRayProvider(RayProvider provider) { S().provider = std::move(provider); }
bool PhysicsPointer::hasRayProvider() { return bool(S().provider); }

void PhysicsPointer::SetFallbackCamera(const Vec3& position, const Quat& rotation, float fov) {
  S().camPos = position;
  S().camRot = rotation;
  S().fov = fov;
}

std::optional<Ray> PhysicsPointer::ScreenPointToRay(Vec2 p) {
  State& s = S();
  if (s.provider) return s.provider(p);
  float w = float(std::max(1, Input::screenWidth()));
  float h = float(std::max(1, Input::screenHeight()));
  // Half the view height at distance 1: 60 degrees gives about 0.577, so the top edge has y =
  // 0.577 and the screen centre x = y = 0.
  float t = std::tan(s.fov * 0.5f * kDeg2Rad);
  float x = (p.x / w * 2.f - 1.f) * t * (w / h);
  float y = (p.y / h * 2.f - 1.f) * t;
  Ray r;
  r.origin = s.camPos;
  r.direction = Normalized(s.camRot * Vec3(x, y, 1.f));
  return r;
}

GameObject* PhysicsPointer::pressed() { return S().target.get(); }

}  // namespace eng
