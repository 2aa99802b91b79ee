#pragma once
// Memory the allocator keeps after frees (a level's build leaves a lot of it) goes
// back to the system, so what the game holds is what it uses.

namespace eng {

// Hands free heap pages back to the system (every thread's heap). Takes a few
// milliseconds: call it after loading, not every frame.
void ReleaseFreeMemory();

}  // namespace eng
