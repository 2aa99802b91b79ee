/*
 * Turns raw events from the scripted queue, the SDL queue and added sources into one per-frame
 * picture of mouse, touches and keys, held in the single State that S() returns. Input::BeginFrame
 * clears last frame's edges, gathers the events, sends those that fit this frame through Apply and
 * defers the rest, then lets BuildReported make the touch list that the queries read. Mouse and
 * touch feed each other: a primary finger drives button 0 and the mouse position, and a pressed
 * left button is reported as a touch when no finger is tracked. HandleSdlEvent only queues, so it
 * has to run before BeginFrame for its events to count in that frame.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"

namespace eng {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char may hold for non-ASCII bytes. The scripted key calls, the SDL path and the key
// queries all pass names through here, so "Space" finds "space". An event handed straight to Push
// does not, so its key must already be lower case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One finger from its press until the BeginFrame after its end, so an ended touch is still
// reported for one frame.
struct TrackedTouch {
  int finger = 0;  // the source's finger id
  Vec2 position{0};
  Vec2 start{0};
  Vec2 framePosition{0};  // position at the start of this frame
  // Seconds handed out as Touch::deltaTime; restarts at the current frame's delta whenever the
  // touch is not stationary.
  float sinceChange = 0.f;
  bool began = false;
  // Also set when the touch is canceled, so look-ups and clean-up need to test only this flag.
  bool ended = false;
  bool canceled = false;
  bool primary = false;  // drives the mouse state
};

// Buffers what the window's event pump hands over.
class SdlSource : public InputSource {
 public:
  void Collect(std::vector<InputEvent>& out) override {
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  std::vector<InputEvent> events;
  // SDL finger ids are large numbers; the game sees small ones, lowest free first.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
  // Looks up the small number for an SDL id, or assigns the lowest unused one if create is set.
  // With fingers 0 and 1 down, lifting 0 frees it and the next new finger becomes 0 while the
  // other stays 1. Without create an unknown id gives -1, so a stray motion or release never
  // claims a number.
  int FingerFor(SDL_FingerID id, bool create) {
    for (auto& [sdl, small] : fingers)
      if (sdl == id) return small;
    if (!create) return -1;
    int small = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [&](auto& f) { return f.second == small; }))
      ++small;
    fingers.push_back({id, small});
    return small;
  }
  void ReleaseFinger(SDL_FingerID id) {
    std::erase_if(fingers, [&](auto& f) { return f.first == id; });
  }
};

struct State {
  // Mouse.
  std::array<bool, 3> held{};
  // Edges that last one frame: MouseButton sets them and BeginFrame clears them.
  std::array<bool, 3> down{};
  std::array<bool, 3> up{};
  Vec2 mouse{0};
  // Baseline for mouseDelta. A left or primary-finger press shifts it together with the pointer,
  // so the jump to the press point is left out.
  Vec2 mouseFrameStart{0};
  Vec2 mouseDelta{0};
  Vec2 scroll{0};
  bool mouseSeen = false;
  Vec2 mousePressAt{0};  // the mouse as a finger
  float mouseSince = 0.f;
  // Touches.
  std::vector<TrackedTouch> tracked;
  std::vector<Touch> reported;
  bool multiTouch = true;
  // Keys.
  std::set<std::string> keysHeld, keysDown, keysUp;
  // Events held back to the next frame (a second change of the same pointer or key).
  std::vector<InputEvent> deferred;
  std::set<std::string> unknownAxes;

  ScriptedInput scripted;
  SdlSource sdl;
  // Not owned: a source must stay alive until RemoveSource or Reset takes it off this list.
  std::vector<InputSource*> extra;
};

// Built on first use, so code running during static initialization in another translation unit can
// call it without depending on initialization order.
State& S() {
  static State s;
  return s;
}

ResetHook resetInput{"Input", [] { Input::Reset(); }};

// Guards every index into the three-element button arrays; call it before using a button number
// that came from outside.
bool ValidButton(int b) { return b >= 0 && b < 3; }

// Skips ended touches, so a finger number can be reused while its old touch is still listed. The
// pointer holds only until tracked next grows or is pruned.
TrackedTouch* FindTouch(int finger) {
  for (auto& t : S().tracked)
    if (t.finger == finger && !t.ended) return &t;
  return nullptr;
}

bool HasPrimaryTouch() {
  for (auto& t : S().tracked)
    if (t.primary && !t.ended) return true;
  return false;
}

// Records an edge only when the held state really changes: a repeated press sets no second down,
// and a release without a press sets no up. The button must already be valid, as it indexes the
// arrays directly.
void MouseButton(int button, bool pressed, Vec2 pos) {
  State& s = S();
  s.mouse = pos;
  s.mouseSeen = true;
  if (pressed) {
    if (!s.held[button]) s.down[button] = true;
    s.held[button] = true;
  } else {
    if (s.held[button]) s.up[button] = true;
    s.held[button] = false;
  }
}

// Whether applying e now would make a second change of the same pointer or key in
// this frame (a press and its release must be seen in separate frames).
bool ConflictsThisFrame(const InputEvent& e) {
  State& s = S();
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerDown:
    case T::PointerUp:
    case T::PointerCancel:
      if (e.pointerId == kMousePointer) {
        return ValidButton(e.button) && (s.down[e.button] || s.up[e.button]);
      } else {
        // A touch that began or ended this frame blocks a further press, release or cancel of the
        // same finger, so began and ended are never both set on one touch.
        for (auto& t : s.tracked)
          if (t.finger == e.finger && (t.began || t.ended)) return true;
        // The primary finger also changes the mouse button.
        return false;
      }
    case T::KeyDown:
    case T::KeyUp:
      return s.keysDown.count(e.key) || s.keysUp.count(e.key);
    default:
      return false;
  }
}

// Names the stream whose order must be kept once one of its events is deferred. All mouse buttons
// and moves share "mouse", so a deferred left release also holds back a later right press or move.
// Scroll gets an empty name and is never deferred, because its amounts simply add up.
std::string Channel(const InputEvent& e) {
  using T = InputEvent::Type;
  if (e.type == T::KeyDown || e.type == T::KeyUp) return "key:" + e.key;
  if (e.type == T::Scroll) return {};
  return e.pointerId == kMousePointer ? "mouse" : "touch:" + std::to_string(e.finger);
}

void Apply(const InputEvent& e) {
  State& s = S();
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerDown:
      if (e.pointerId == kMousePointer) {
        if (!ValidButton(e.button)) {
          Log::Warning("input", "ignored a press of mouse button ", e.button);
          return;
        }
        // Moving to where the press lands is not movement (a finger lands anywhere).
        if (e.button == 0) s.mouseFrameStart += e.position - s.mouse;
        MouseButton(e.button, true, e.position);
      } else {
        if (FindTouch(e.finger)) return;  // already down
        // Ended touches do not count as active here. A finger turned away at this point is never
        // tracked, so its later moves and release find no touch and do nothing.
        const bool anyActive =
            std::any_of(s.tracked.begin(), s.tracked.end(), [](auto& t) { return !t.ended; });
        if (anyActive && !s.multiTouch) return;  // extra fingers are ignored
        TrackedTouch t;
        t.finger = e.finger;
        t.position = t.start = t.framePosition = e.position;
        t.began = true;
        // The role is given only at press time and is not handed on. If fingers 0 and 1 are down
        // and 0 lifts, 1 stays secondary, and the next finger to go down drives the mouse.
        t.primary = !HasPrimaryTouch();
        s.tracked.push_back(t);
        if (t.primary) {
          // Shifting the baseline keeps earlier movement and drops the jump. If the pointer went
          // from x 100 to 110 this frame and the press lands at 300, the baseline becomes 290 and
          // the delta stays 10.
          s.mouseFrameStart += e.position - s.mouse;
          MouseButton(0, true, e.position);
        }
      }
      break;
    case T::PointerMove:
      if (e.pointerId == kMousePointer) {
        s.mouse = e.position;
        s.mouseSeen = true;
      } else if (TrackedTouch* t = FindTouch(e.finger)) {
        t->position = e.position;
        if (t->primary) s.mouse = e.position;
      }
      break;
    case T::PointerUp:
    case T::PointerCancel:
      if (e.pointerId == kMousePointer) {
        if (!ValidButton(e.button)) return;
        MouseButton(e.button, false, e.position);
      } else if (TrackedTouch* t = FindTouch(e.finger)) {
        // A cancel carries no useful position, so the touch stays where it was last seen.
        if (e.type == T::PointerUp) t->position = e.position;
        t->ended = true;
        t->canceled = e.type == T::PointerCancel;
        // A canceled primary touch releases the button too, otherwise button 0 would stay held
        // with no finger on the screen.
        if (t->primary) MouseButton(0, false, t->position);
      }
      break;
    case T::KeyDown:
      // Only a key that was not held gives a down edge, and only a held key gives an up edge, so
      // duplicate events change nothing.
      if (!s.keysHeld.count(e.key)) s.keysDown.insert(e.key);
      s.keysHeld.insert(e.key);
      break;
    case T::KeyUp:
      if (s.keysHeld.erase(e.key)) s.keysUp.insert(e.key);
      break;
    case T::Scroll:
      s.scroll += e.scroll;
      break;
  }
}

// Rebuilds the public touch list from the tracked touches, or from the mouse if there are none.
// Runs after all events are applied, since it reads their combined result.
void BuildReported() {
  State& s = S();
  s.reported.clear();
  const float dt = Time::unscaledDeltaTime;
  bool anyReal = false;
  for (auto& t : s.tracked) {
    anyReal = true;
    Touch out;
    out.fingerId = t.finger;
    out.position = t.position;
    out.rawPosition = t.start;
    // Movement made in the same frame as the press is already part of position but is not reported
    // as a delta.
    out.deltaPosition = t.began ? Vec2(0) : t.position - t.framePosition;
    // The order of the tests matters: a canceled touch also has ended set, so Canceled must be
    // checked before Ended, and both before the movement test.
    if (t.began)
      out.phase = TouchPhase::Began;
    else if (t.canceled)
      out.phase = TouchPhase::Canceled;
    else if (t.ended)
      out.phase = TouchPhase::Ended;
    else if (out.deltaPosition != Vec2(0))
      out.phase = TouchPhase::Moved;
    else
      out.phase = TouchPhase::Stationary;
    // With frames of 0.02 s, a touch that moves and then rests for two frames reports 0.02, 0.04
    // and 0.06; the next movement brings it back to 0.02.
    t.sinceChange = out.phase == TouchPhase::Stationary ? t.sinceChange + dt : dt;
    out.deltaTime = t.sinceChange;
    s.reported.push_back(out);
  }
  // The mouse stands in for one finger while its left button is held.
  if (!anyReal && (s.held[0] || s.down[0] || s.up[0])) {
    Touch out;
    out.fingerId = 0;
    out.position = s.mouse;
    if (s.down[0]) s.mousePressAt = s.mouse;
    out.rawPosition = s.mousePressAt;
    out.deltaPosition = s.down[0] ? Vec2(0) : s.mouseDelta;
    if (s.down[0])
      out.phase = TouchPhase::Began;
    else if (s.up[0])
      out.phase = TouchPhase::Ended;
    else if (out.deltaPosition != Vec2(0))
      out.phase = TouchPhase::Moved;
    else
      out.phase = TouchPhase::Stationary;
    s.mouseSince = out.phase == TouchPhase::Stationary ? s.mouseSince + dt : dt;
    out.deltaTime = s.mouseSince;
    s.reported.push_back(out);
  }
  // Fingers tracked before multi-touch was switched off remain tracked, so the list is cut here to
  // its first entry.
  if (!s.multiTouch && s.reported.size() > 1) s.reported.resize(1);
}

// Each side counts once however many of its keys are held: "left" with "a" gives -1, and "left"
// with "d" cancels to 0.
float KeyAxis(std::string_view negA, std::string_view negB, std::string_view posA,
              std::string_view posB) {
  auto& held = S().keysHeld;
  float v = 0.f;
  if (held.count(std::string(negA)) || held.count(std::string(negB))) v -= 1.f;
  if (held.count(std::string(posA)) || held.count(std::string(posB))) v += 1.f;
  return v;
}

}  // namespace

// ---- scripted source ---------------------------------------------------------

void ScriptedInput::Push(InputEvent e) { pending_.push_back(std::move(e)); }

// Remembers the point so that PointerUp() without arguments can release there; the touch calls
// leave it alone.
void ScriptedInput::PointerDown(Vec2 p, int button) {
  last_ = p;
  Push({.type = InputEvent::Type::PointerDown,
        .pointerId = kMousePointer,
        .button = button,
        .position = p});
}
void ScriptedInput::PointerMove(Vec2 p) {
  last_ = p;
  Push({.type = InputEvent::Type::PointerMove, .pointerId = kMousePointer, .position = p});
}
// Queues a move ahead of the release. Moves do not conflict by themselves, so after a press in the
// same frame the move is applied at once while the release waits for the next frame.
void ScriptedInput::PointerUp(Vec2 p, int button) {
  last_ = p;
  Push({.type = InputEvent::Type::PointerMove, .pointerId = kMousePointer, .position = p});
  Push({.type = InputEvent::Type::PointerUp,
        .pointerId = kMousePointer,
        .button = button,
        .position = p});
}
// Releases the left button, the default of the overload it calls.
void ScriptedInput::PointerUp() { PointerUp(last_); }
void ScriptedInput::TouchDown(int finger, Vec2 p) {
  Push({.type = InputEvent::Type::PointerDown,
        .pointerId = kTouchPointer,
        .finger = finger,
        .position = p});
}
void ScriptedInput::TouchMove(int finger, Vec2 p) {
  Push({.type = InputEvent::Type::PointerMove,
        .pointerId = kTouchPointer,
        .finger = finger,
        .position = p});
}
void ScriptedInput::TouchUp(int finger, Vec2 p) {
  Push({.type = InputEvent::Type::PointerUp,
        .pointerId = kTouchPointer,
        .finger = finger,
        .position = p});
}
// Needs no position, because Apply ignores the one in a cancel event.
void ScriptedInput::TouchCancel(int finger) {
  Push({.type = InputEvent::Type::PointerCancel, .pointerId = kTouchPointer, .finger = finger});
}
void ScriptedInput::KeyDown(std::string_view key) {
  Push({.type = InputEvent::Type::KeyDown, .key = Lower(key)});
}
void ScriptedInput::KeyUp(std::string_view key) {
  Push({.type = InputEvent::Type::KeyUp, .key = Lower(key)});
}
void ScriptedInput::Scroll(Vec2 amount) {
  Push({.type = InputEvent::Type::Scroll, .scroll = amount});
}
void ScriptedInput::Collect(std::vector<InputEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

// ---- frame -------------------------------------------------------------------

void Input::BeginFrame() {
  State& s = S();
  // Last frame's ended touches go; the rest start the frame unchanged.
  std::erase_if(s.tracked, [](const TrackedTouch& t) { return t.ended; });
  for (auto& t : s.tracked) {
    // Taking the current position as the new baseline makes the next delta cover this frame alone.
    t.began = false;
    t.framePosition = t.position;
  }
  s.down = {};
  s.up = {};
  s.keysDown.clear();
  s.keysUp.clear();
  s.scroll = Vec2(0);
  // Must come before any event is applied, or mouseDelta would miss the movement they bring.
  s.mouseFrameStart = s.mouse;

  // Deferred events go in front of newly collected ones, so a release held back last frame is
  // handled before a newer press of the same pointer or key.
  std::vector<InputEvent> events = std::move(s.deferred);
  s.deferred.clear();
  s.scripted.Collect(events);
  s.sdl.Collect(events);
  // Collect must not add or remove sources, since that would change the list during this loop.
  for (InputSource* src : s.extra) src->Collect(events);

  // A second press or release of the same pointer or key waits for the next frame,
  // and so does everything after it on that pointer or key, to keep their order.
  std::set<std::string> held;
  // A key pressed, released and pressed again within one frame takes three: the first press
  // applies now, the release next frame, and the second press in the one after, because it
  // conflicts with that release.
  for (const InputEvent& e : events) {
    const std::string channel = Channel(e);
    if (!channel.empty() && (held.count(channel) || ConflictsThisFrame(e))) {
      held.insert(channel);
      s.deferred.push_back(e);
      continue;
    }
    Apply(e);
  }
  // BuildReported uses this delta for the touch made from the mouse, so it has to be computed
  // first.
  s.mouseDelta = s.mouse - s.mouseFrameStart;
  BuildReported();
}

// Drops held buttons and keys without producing up edges, so code waiting for a release will not
// see one. Added sources are forgotten but not destroyed, and must be added again to be heard.
void Input::Reset() {
  State& s = S();
  s.held = s.down = s.up = {};
  s.mouse = s.mouseFrameStart = s.mouseDelta = s.scroll = Vec2(0);
  s.mouseSeen = false;
  s.mousePressAt = Vec2(0);
  s.mouseSince = 0.f;
  s.tracked.clear();
  s.reported.clear();
  s.multiTouch = true;
  s.keysHeld.clear();
  s.keysDown.clear();
  s.keysUp.clear();
  s.deferred.clear();
  s.unknownAxes.clear();
  s.scripted.Clear();
  s.sdl.events.clear();
  s.sdl.fingers.clear();
  s.extra.clear();
}

// ---- queries -----------------------------------------------------------------

bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
// True during the one frame in which the press was applied; an invalid button number reads as
// false.
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
Vec3 Input::mousePosition() { return Vec3(S().mouse, 0.f); }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return S().mouseSeen; }

int Input::touchCount() { return static_cast<int>(S().reported.size()); }
Touch Input::GetTouch(int index) {
  auto& r = S().reported;
  if (index < 0 || index >= static_cast<int>(r.size())) {
    Log::Error("input", "GetTouch(", index, ") with ", r.size(), " touches");
    return Touch{};
  }
  return r[static_cast<size_t>(index)];
}
// The list is rebuilt by every BeginFrame and can be shortened by SetMultiTouchEnabled, so copy
// whatever must outlast the frame.
const std::vector<Touch>& Input::touches() { return S().reported; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
// Switching off shortens the current list at once instead of waiting for the next frame. The other
// fingers remain tracked, so switching back on while they are down brings them back at the next
// BeginFrame.
void Input::SetMultiTouchEnabled(bool enabled) {
  S().multiTouch = enabled;
  if (!enabled && S().reported.size() > 1) S().reported.resize(1);
}

// Names are matched exactly, including case. At the default sensitivity of 0.1, a pointer movement
// of 20 pixels reads as 2.
float Input::GetAxisRaw(std::string_view name) {
  State& s = S();
  if (name == "Mouse X") return s.mouseDelta.x * mouseAxisSensitivity;
  if (name == "Mouse Y") return s.mouseDelta.y * mouseAxisSensitivity;
  if (name == "Mouse ScrollWheel") return s.scroll.y * mouseAxisSensitivity;
  if (name == "Horizontal") return KeyAxis("left", "a", "right", "d");
  if (name == "Vertical") return KeyAxis("down", "s", "up", "w");
  // insert reports true only the first time a name is added, which limits the error to one per
  // name until Reset clears the set.
  if (s.unknownAxes.insert(std::string(name)).second)
    Log::Error("input", "no input axis named \"", name, "\"; it reads 0");
  return 0.f;
}
// No smoothing is applied; both calls give the same value.
float Input::GetAxis(std::string_view name) { return GetAxisRaw(name); }

bool Input::GetKey(std::string_view k) { return S().keysHeld.count(Lower(k)) > 0; }
bool Input::GetKeyDown(std::string_view k) { return S().keysDown.count(Lower(k)) > 0; }
bool Input::GetKeyUp(std::string_view k) { return S().keysUp.count(Lower(k)) > 0; }
// Mouse buttons count as keys here, and so does a primary finger, since it holds button 0.
bool Input::anyKey() { return !S().keysHeld.empty() || S().held[0] || S().held[1] || S().held[2]; }
bool Input::anyKeyDown() {
  return !S().keysDown.empty() || S().down[0] || S().down[1] || S().down[2];
}

// The drawing surface's size is kept in one place, eng::Screen.
int Input::screenWidth() { return Screen::width; }
int Input::screenHeight() { return Screen::height; }
void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Warning("input", "ignored a screen size of ", width, " x ", height);
    return;
  }
  Screen::width = width;
  Screen::height = height;
}
void Input::SetPointerScale(float scale) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // along with zero and negative values.
  if (!(scale > 0.f)) {
    Log::Warning("input", "ignored a pointer scale of ", scale);
    return;
  }
  Screen::pixelScale = scale;
}

namespace {
// Kept apart from State, so Input::Reset leaves the installed callback in place.
std::function<bool(const Vec2&)>& Blocker() {
  static std::function<bool(const Vec2&)> blocker;
  return blocker;
}
}  // namespace

// Passing an empty function removes the current blocker, after which no press is blocked.
void Input::SetPressBlocker(std::function<bool(const Vec2&)> blocker) {
  Blocker() = std::move(blocker);
}
bool Input::IsPressBlocked(const Vec2& screen) { return Blocker() && Blocker()(screen); }

ScriptedInput& Input::scripted() { return S().scripted; }
// Null and already listed sources are ignored, so adding one twice does not deliver its events
// twice.
void Input::AddSource(InputSource* source) {
  if (source && std::find(S().extra.begin(), S().extra.end(), source) == S().extra.end())
    S().extra.push_back(source);
}
void Input::RemoveSource(InputSource* source) { std::erase(S().extra, source); }

// ---- SDL ---------------------------------------------------------------------

void Input::HandleSdlEvent(const SDL_Event& ev) {
  State& s = S();
  const float k = Screen::pixelScale;
  // Scales window coordinates to screen pixels and flips y, which SDL counts downwards. With a
  // scale of 2 and a height of 960, window point (100, 50) becomes (200, 860).
  auto windowPoint = [&](int x, int y) {
    return Vec2(static_cast<float>(x) * k,
                static_cast<float>(Screen::height) - static_cast<float>(y) * k);
  };
  // SDL numbers the middle button before the right one, so the numbers are mapped by name; other
  // buttons give -1 and are dropped.
  auto mouseButton = [](uint8_t b) {
    switch (b) {
      case SDL_BUTTON_LEFT:
        return 0;
      case SDL_BUTTON_RIGHT:
        return 1;
      case SDL_BUTTON_MIDDLE:
        return 2;
      default:
        return -1;
    }
  };
  using T = InputEvent::Type;
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;  // the touch itself is reported
      const int b = mouseButton(ev.button.button);
      if (b < 0) return;
      s.sdl.events.push_back(
          {.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
           .pointerId = kMousePointer,
           .button = b,
           .position = windowPoint(ev.button.x, ev.button.y)});
      break;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      s.sdl.events.push_back({.type = T::PointerMove,
                              .pointerId = kMousePointer,
                              .position = windowPoint(ev.motion.x, ev.motion.y)});
      break;
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL marks reversed scrolling as flipped, and negating both axes restores the usual
      // direction.
      float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      s.sdl.events.push_back(
          {.type = T::Scroll,
           .scroll = Vec2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)) * dir});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool isDown = ev.type == SDL_FINGERDOWN;
      // Only a press may claim a new number; motion or release of an unknown finger is dropped
      // just below.
      const int finger = s.sdl.FingerFor(ev.tfinger.fingerId, isDown);
      if (finger < 0) return;
      // SDL gives touch positions as fractions of the window, so they are multiplied by the screen
      // size and pixelScale plays no part. On 540 x 960, (0.5, 0.25) becomes (270, 720).
      const Vec2 p(ev.tfinger.x * static_cast<float>(Screen::width),
                   (1.f - ev.tfinger.y) * static_cast<float>(Screen::height));
      T type = isDown ? T::PointerDown : ev.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
      s.sdl.events.push_back(
          {.type = type, .pointerId = kTouchPointer, .finger = finger, .position = p});
      // Comes after the event is queued with its number. A new finger may take that number at
      // once; if both events land in one frame, the shared touch channel makes the new press wait.
      if (ev.type == SDL_FINGERUP) s.sdl.ReleaseFinger(ev.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, as a held key is already tracked in keysHeld.
      if (ev.key.repeat) return;
      const char* name = SDL_GetKeyName(ev.key.keysym.sym);
      // SDL returns an empty name for keys it has no name for, and such a key could not be
      // queried.
      if (!name || !*name) return;
      s.sdl.events.push_back(
          {.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, .key = Lower(name)});
      break;
    }
    default:
      break;
  }
}

}  // namespace eng
