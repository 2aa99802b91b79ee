#pragma once
// Frame time, as game code reads it. Written only by the engine's frame loop.

namespace eng {

class Time {
 public:
  static inline float deltaTime = 0.f;  // scaled frame time (fixed step inside FixedUpdate)
  static inline float unscaledDeltaTime = 0.f;
  static inline float time = 0.f;  // scaled seconds since start
  static inline float unscaledTime = 0.f;
  static inline float realtimeSinceStartup = 0.f;
  static inline float timeScale = 1.f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0.f;
  static inline long frameCount = 0;
  static inline bool inFixedTimeStep = false;
  // The largest scaled frame time the fixed-step loop catches up on.
  static inline float maximumDeltaTime = 0.3333333f;

  static void Reset();
};

}  // namespace eng
