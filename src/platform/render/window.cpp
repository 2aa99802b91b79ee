/*
 * Opens the one SDL window with its OpenGL context, installs a GL device in the render system and
 * turns SDL events into application state. Open needs the render system to exist first and sets
 * the current window only when everything has worked. From then on PumpEvents keeps Screen and the
 * pause and focus state up to date, then passes each event to the listeners. Those are kept apart
 * from the window, so they can be added before it opens and outlast it.
 */
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <map>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/gl_device.h"
#include "platform/render/null_device.h"
#include "platform/render/render_system.h"

namespace eng {

namespace {

Window* g_window = nullptr;

struct Listeners {
  std::map<int, Window::EventListener> list;
  int next = 1;
};
// Built on first use, so a listener can be added from another file's static initialiser. Ids count
// up from 1 and are not handed out again after a removal.
Listeners& L() {
  static Listeners l;
  return l;
}

}  // namespace

int Window::AddEventListener(EventListener listener) {
  const int id = L().next++;
  L().list[id] = std::move(listener);
  return id;
}

void Window::RemoveEventListener(int id) { L().list.erase(id); }

Window* Window::current() { return g_window; }

std::unique_ptr<Window> Window::Open(const WindowSettings& s) {
  if (g_window) {
    Log::Error("render", "a window is already open");
    return nullptr;
  }
  RenderSystem* rs = RenderSystem::Get();
  if (!rs) {
    Log::Error("render", "open the window after creating the engine");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("render", "no video device: ", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  // SDL reads the GL attributes when it creates the window, so each attempt makes its own window
  // and throws it away if the context fails. The reset at the start clears what an earlier attempt
  // asked for.
  auto tryContext = [&](bool gles) -> bool {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own buffers
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow((s.title.empty() ? Application::productName : s.title).c_str(),
                                  SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, s.width), std::max(1, s.height), flags);
    if (!w->window_) {
      Log::Warning("render", "window could not be created: ", SDL_GetError());
      return false;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
      Log::Warning("render", gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                   " context could not be created: ", SDL_GetError());
      SDL_DestroyWindow(w->window_);
      w->window_ = nullptr;
      return false;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->gles_ = gles;
    return true;
  };
  // The fallback goes one way: a failed ES request tries desktop core, but a failed core request
  // does not try ES.
  if (!tryContext(s.gles)) {
    if (!s.gles || !tryContext(false)) {
      Log::Error("render", "no OpenGL context; running without a window");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    Log::Warning("render", "OpenGL ES 3.0 is not available; using OpenGL 3.3 core instead");
  }
  // A refused swap interval does not stop the window from opening, and it is logged only when
  // vsync was asked for.
  if (SDL_GL_SetSwapInterval(s.vsync ? 1 : 0) != 0 && s.vsync)
    Log::Info("render", "vsync could not be switched on here: ", SDL_GetError());
  w->fullscreen_ = s.fullscreen;
  Screen::fullScreen = s.fullscreen;
  SDL_Window* sdl = w->window_;
  GLDeviceSettings ds;
  ds.gles = w->gles_;
  // Both callbacks hold the raw SDL window, so the device must not present or ask for a size once
  // that window is destroyed. The destructor keeps this order by replacing the device first.
  ds.swap = [sdl] { SDL_GL_SwapWindow(sdl); };
  ds.drawableSize = [sdl](int& dw, int& dh) { SDL_GL_GetDrawableSize(sdl, &dw, &dh); };
  auto device = std::make_unique<GLDevice>(std::move(ds));
  if (!device->ok()) {
    Log::Error("render", "OpenGL renderer could not start: ", device->error());
    device.reset();
    SDL_GL_DeleteContext(w->context_);
    SDL_DestroyWindow(w->window_);
    // w is still destroyed on return, and cleared handles stop its destructor from deleting the
    // context and window a second time.
    w->context_ = nullptr;
    w->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // GL ES version strings already start with "OpenGL ES".
  const std::string what = device->description();
  // Searching from position 0 tests for a prefix only, so "3.3 Mesa" becomes "OpenGL 3.3 Mesa"
  // while an ES string stays as it is.
  w->description_ = what.rfind("OpenGL", 0) == 0 ? what : "OpenGL " + what;
  Log::Info("render", "window ", s.width, " x ", s.height, ", ", w->description_);
  rs->SetDevice(std::move(device));
  g_window = w.get();
  w->UpdateSize();
  return w;
}

// Puts the null device in only when a GLDevice is installed, so another kind of device is left
// alone.
Window::~Window() {
  if (g_window == this) g_window = nullptr;
  // The GL device must go while its context still exists.
  if (RenderSystem* rs = RenderSystem::Get())
    if (dynamic_cast<GLDevice*>(&rs->device())) rs->SetDevice(std::make_unique<NullDevice>());
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return dw;
}

int Window::drawableHeight() const {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return dh;
}

// Screen sizes are in drawable pixels and kept at 1 or more, so ratios taken from them do not
// divide by zero. A 1080 pixel drawable in a 540 point window gives a pixelScale of 2. The dpi
// keeps its earlier value when SDL cannot tell.
void Window::UpdateSize() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  Screen::width = std::max(1, dw);
  Screen::height = std::max(1, dh);
  Screen::pixelScale = ww > 0 ? float(dw) / float(ww) : 1.f;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window_)), &ddpi, nullptr, nullptr) ==
          0 &&
      ddpi > 0)
    Screen::dpi = ddpi;
}

// The flags change only after SDL accepts the switch, so after a failure ToggleFullscreen still
// starts from the real state.
void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("render", "fullscreen switch failed: ", SDL_GetError());
    return;
  }
  fullscreen_ = on;
  Screen::fullScreen = on;
  UpdateSize();
}

bool Window::softwareRenderer() const {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (description_.find(name) != std::string::npos) return true;
  return false;
}

bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) Application::Quit();
    // One resize may send both events; handling both is harmless because UpdateSize reads the
    // current size afresh.
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateSize();
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          Application::SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          Application::SetPaused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Application::SetFocused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Application::SetFocused(false);
          break;
        default:
          break;
      }
    }
    // Key repeats are skipped, or holding F11 would flip the mode back and forth.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (e.key.keysym.sym == SDLK_F11 || (alt && e.key.keysym.sym == SDLK_RETURN))
        ToggleFullscreen();
    }
    // Copy: a listener may add or remove listeners.
    auto listeners = L().list;
    // A listener removed during this pass still gets this event, and one added during it starts
    // with the next.
    for (auto& [id, fn] : listeners)
      if (fn) fn(e);
  }
}

}  // namespace eng
