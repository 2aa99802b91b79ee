#pragma once
// The look of the world around the objects: ambient light (sky, horizon and
// ground colours), the sky gradient drawn behind everything, distance fog, and
// anti-aliasing and shadow quality. One set per process; scenes set it when they
// load.

#include "platform/core/math.h"

namespace eng {

struct RenderSettings {
  // Hemisphere ambient: from above, at the horizon, from below.
  static inline Color ambientSkyColor = Color::Bytes(150, 172, 205);
  static inline Color ambientEquatorColor = Color::Bytes(128, 136, 146);
  static inline Color ambientGroundColor = Color::Bytes(92, 88, 84);
  static inline float ambientIntensity = 1.f;

  // Sky gradient (cameras that clear to the sky).
  static inline Color skyTopColor = Color::Bytes(64, 150, 235);
  static inline Color skyHorizonColor = Color::Bytes(190, 228, 250);
  static inline Color skyBottomColor = Color::Bytes(120, 170, 200);

  static inline bool fog = true;
  static inline Color fogColor = Color::Bytes(190, 228, 250);
  static inline float fogStartDistance = 40.f;
  static inline float fogEndDistance = 140.f;

  // What a quality level sets (quality_settings.h); the high level's values here.
  static inline bool shadows = true;  // false: no shadow map at all
  static inline int msaaSamples = 4;  // 1 turns anti-aliasing off
  static inline int shadowMapSize = 2048;
  static inline int shadowFilterTaps = 9;     // 1, 4 or 9 samples of the shadow map
  static inline float shadowDistance = 40.f;  // shadows drawn up to this far from the camera
  static inline float renderScale = 1.f;      // 3D view resolution against the window (0.5..1)
  static inline bool specular = true;         // the sun's highlight
  static inline bool rimLight = true;         // light along silhouettes

  // The look back to the defaults, the quality switches to the current level's.
  static void Reset();
};

}  // namespace eng
