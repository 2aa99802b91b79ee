#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (or GL ES 3.0 when asked),
// portrait 540 x 960 by default, resizable, high-DPI aware, with a fullscreen
// toggle (F11 or Alt+Enter) and vsync. Opening it installs the OpenGL device in
// the render system; closing it puts the null device back.
//
// Events: PumpEvents() reads SDL's queue once per frame (before the engine's
// frame, so input sees them in that frame), handles quit, resize and the
// fullscreen keys, and hands every event to the listeners (the input module
// subscribes there).

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace eng {

struct WindowSettings {
  std::string title;  // empty: Application::productName
  int width = 540;    // window points
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;  // ask for an OpenGL ES 3.0 context
  bool hidden = false;
};

class Window {
 public:
  // nullptr (and a log message saying why) when no window or GL context can be
  // made, e.g. without a display. Needs a running eng::Engine.
  static std::unique_ptr<Window> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  static Window* current();

  void PumpEvents();
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Minimised: nothing drawn would be seen.
  bool minimized() const;
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetTitle(const std::string& title);

  bool isGles() const { return gles_; }
  // "OpenGL ES 3.0 Mesa ... on llvmpipe", for the log.
  const std::string& description() const { return description_; }
  // The GL driver rasterises on the CPU (Mesa's llvmpipe and friends).
  bool softwareRenderer() const;
  SDL_Window* sdlWindow() const { return window_; }
  int drawableWidth() const;
  int drawableHeight() const;

  using EventListener = std::function<void(const SDL_Event&)>;
  static int AddEventListener(EventListener listener);
  static void RemoveEventListener(int id);

 private:
  Window() = default;
  void UpdateSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool gles_ = false;
  std::string description_;
};

}  // namespace eng
