// Who the program is, set as soon as the game's library loads: before the window
// opens (its title) and before anything reads or writes the data folder.
#include "platform/core/application.h"

namespace golf {

namespace {

bool SetIdentity() {
  eng::Application::productName = "Mini Golf";
  eng::Application::dataFolder = "minigolf";
  eng::Application::identifier = "com.minigolf.game";
  return true;
}

[[maybe_unused]] const bool kIdentitySet = SetIdentity();

}  // namespace

}  // namespace golf
