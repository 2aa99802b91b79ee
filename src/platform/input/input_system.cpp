// Applies the gathered input at the very start of every frame.

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace eng {
namespace {

class InputSystem : public EngineSystem {
 public:
  void BeginFrame() override { Input::BeginFrame(); }
};

// Early, so that every other system's BeginFrame sees this frame's input.
SystemRegistration registration{"Input", -1000, [] { return std::make_unique<InputSystem>(); }};

}  // namespace
}  // namespace eng
