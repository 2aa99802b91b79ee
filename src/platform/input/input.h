#pragma once
// Pointer, touch and key state, read by game code once per frame:
//
//   if (eng::Input::GetMouseButtonDown(0)) StartAim(eng::Input::mousePosition());
//   float turn = eng::Input::GetAxis("Mouse X");
//   if (eng::Input::touchCount() > 0 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Moved)
//   ...
//
// The state changes only at the start of a frame: events gathered from the input
// sources since the last frame (the SDL window, or the scripted source used by
// tests and the headless runner) are applied then, so every component sees the same
// picture during the frame.
//
// Positions are screen pixels, origin bottom-left, y up. The mouse stands for one
// finger: while its left button is held it is reported as touch 0. Real touches are
// reported as they come, at most one while multiTouchEnabled is off.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

union SDL_Event;

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 rawPosition{0};    // where the touch began
  Vec2 deltaPosition{0};  // movement since the previous frame
  float deltaTime = 0.f;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// One raw event from a source, in screen pixels (origin bottom-left).
struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Scroll };
  Type type = Type::PointerMove;
  // Pointer events: 0..2 mouse buttons (pointerId = kMousePointer); touches carry a
  // finger id >= 0 in `finger` and pointerId = kTouchPointer.
  int pointerId = 0;
  int finger = 0;
  int button = 0;
  Vec2 position{0};
  Vec2 scroll{0};
  std::string key;  // key events: lower-case key name ("w", "space", "escape", "left shift")
};
inline constexpr int kMousePointer = 0;
inline constexpr int kTouchPointer = 1;

// Something that produces raw input events. Sources are asked for their events at
// the start of every frame, in the order they were added.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Collect(std::vector<InputEvent>& out) = 0;
};

// Input scripted by tests and the headless runner: calls queue events that are
// applied at the start of the next frame (each call's events in order).
class ScriptedInput : public InputSource {
 public:
  void PointerDown(Vec2 screenPoint, int button = 0);
  void PointerMove(Vec2 screenPoint);
  void PointerUp(Vec2 screenPoint, int button = 0);
  void PointerUp();  // at the last position
  // Real touches (finger ids from 0).
  void TouchDown(int finger, Vec2 screenPoint);
  void TouchMove(int finger, Vec2 screenPoint);
  void TouchUp(int finger, Vec2 screenPoint);
  void TouchCancel(int finger);
  void KeyDown(std::string_view key);
  void KeyUp(std::string_view key);
  void Scroll(Vec2 amount);
  void Push(InputEvent e);
  void Clear() { pending_.clear(); }
  bool empty() const { return pending_.empty(); }

  void Collect(std::vector<InputEvent>& out) override;

 private:
  std::vector<InputEvent> pending_;
  Vec2 last_{0};
};

class Input {
 public:
  // Mouse (button 0 left, 1 right, 2 middle). A finger stands in for button 0.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec3 mousePosition();  // z is 0
  static Vec2 mouseScrollDelta();
  static bool mousePresent();

  // Touches (the held mouse counts as one).
  static int touchCount();
  static Touch GetTouch(int index);  // a zero touch (logged) for an index out of range
  static const std::vector<Touch>& touches();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // "Mouse X" / "Mouse Y": pointer movement this frame in pixels times 0.1, the
  // usual sensitivity; "Horizontal" / "Vertical": -1..1 from the arrow keys and
  // WASD. Unknown axes are 0 and logged once.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static inline float mouseAxisSensitivity = 0.1f;

  // Keys by lower-case name, as SDL names them ("w", "space", "return", "escape").
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  static bool anyKey();
  static bool anyKeyDown();

  // Screen size in pixels: eng::Screen's (set by the window; 540 x 960 by default).
  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int width, int height);
  // Window coordinates times this give screen pixels (high-density displays);
  // the same value as eng::Screen::pixelScale.
  static void SetPointerScale(float scale);

  // Sources. The scripted source always exists; the SDL window feeds its events
  // through HandleSdlEvent.
  static ScriptedInput& scripted();
  static void HandleSdlEvent(const SDL_Event& event);
  static void AddSource(InputSource* source);
  static void RemoveSource(InputSource* source);

  // Whether a press at a screen point lands on something drawn over the 3D scene
  // (the interface installs this); pointer routing to 3D objects asks it first, so
  // a press on a button never reaches the ball behind it. False when none is set.
  static void SetPressBlocker(std::function<bool(const Vec2&)> blocker);
  static bool IsPressBlocked(const Vec2& screen);

  // Applies the events gathered since the last frame. Run by the input system at
  // the start of every frame; tests without an engine may call it directly.
  static void BeginFrame();
  // Forgets all state, pending events and extra sources (tests, scene resets).
  static void Reset();
};

}  // namespace eng
