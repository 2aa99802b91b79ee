// Hands the window's SDL events to the input module, and keeps its idea of the
// screen in step with the window.

#include <SDL.h>

#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/window.h"

namespace eng {
namespace {

const int g_bridge = Window::AddEventListener([](const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT) {
    Input::SetScreenSize(Screen::width, Screen::height);
    Input::SetPointerScale(Screen::pixelScale);
  }
  Input::HandleSdlEvent(e);
});

}  // namespace
}  // namespace eng
