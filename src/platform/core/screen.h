#pragma once
// The size of the game's drawing surface in pixels, written by the window (or left
// at the portrait default when headless). Screen coordinates everywhere in the
// engine are pixels with the origin at the bottom-left corner and y up.

namespace eng {

class Screen {
 public:
  static inline int width = 540;
  static inline int height = 960;
  // Drawable pixels per window point (2 on a high-DPI display, else 1).
  static inline float pixelScale = 1.f;
  static inline float dpi = 96.f;
  static inline bool fullScreen = false;
  // The display never dims or sleeps while the game runs (the window keeps the
  // screen saver off).
  static inline bool neverSleep = false;

  static void Reset() {
    width = 540;
    height = 960;
    pixelScale = 1.f;
    dpi = 96.f;
    fullScreen = false;
    neverSleep = false;
  }
};

}  // namespace eng
