#pragma once
// Tells the headless runner how to find objects on screen and what the game logged.

namespace golf {

void BindRunnerHooks();

}  // namespace golf
