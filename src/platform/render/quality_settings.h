#pragma once
// Quality levels: how much the renderer spends on each pixel. Three levels, each a
// profile of switches the renderer reads every frame (through RenderSettings):
//
//   low     no shadows, no anti-aliasing, the 3D view at 75 % of the window's
//           pixels (the interface stays sharp), the plain lit path (no highlight,
//           no rim light)
//   medium  shadows with a 1024 map and one filtered tap, no anti-aliasing, full
//           resolution, highlight on
//   high    shadows with a 2048 map and a nine-tap filter, 4x anti-aliasing,
//           highlight and rim light
//
// The level is chosen once at start-up: by the command line (--quality), or else by
// the device (ForDevice: memory, and whether the GPU is a software rasteriser). A
// profile can be replaced as a whole (SetProfile: a render pipeline chosen at
// start-up from device memory) or tuned field by field through RenderSettings.

#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

struct QualityProfile {
  bool shadows = true;
  int shadowMapSize = 2048;   // texels along each side
  int shadowFilterTaps = 9;   // 1 (one filtered tap), 4 or 9 samples per pixel
  float shadowDistance = 40;  // shadows drawn up to this far from the camera
  int msaaSamples = 4;        // 1 turns anti-aliasing off
  float renderScale = 1;      // the 3D view's resolution against the window (0.5..1)
  bool specular = true;       // the sun's highlight on smooth surfaces
  bool rimLight = true;       // the soft light along silhouettes

  bool operator==(const QualityProfile&) const = default;
};

class QualitySettings {
 public:
  static QualityLevel level();
  // Switches to a level and applies its profile to RenderSettings.
  static void SetLevel(QualityLevel level);
  // The values of a level (the current one by default).
  static const QualityProfile& profile();
  static const QualityProfile& ProfileOf(QualityLevel level);
  // Replaces a level's values; applied at once when it is the current level.
  static void SetProfile(QualityLevel level, const QualityProfile& profile);
  // Writes the current level's profile into RenderSettings (after RenderSettings
  // were reset, or to undo tuning by hand).
  static void Apply();

  // The level for a device: below 2 GB of memory low, else medium; high from 4 GB
  // when the GPU is real hardware. A software rasteriser never gets more than
  // medium, the level that keeps sixty frames a second there.
  static QualityLevel ForDevice(int systemMemoryMegabytes, bool softwareRenderer);

  // "low", "medium", "high" (or 0, 1, 2); nullopt for anything else.
  static std::optional<QualityLevel> Parse(std::string_view text);
  static const char* Name(QualityLevel level);

  // Mipmapped textures start this many levels down: 0 full size, 1 half, 2 a quarter,
  // 3 an eighth (clamped to 0..3; pictures without mipmaps stay whole).
  static int globalTextureLimit();
  static void SetGlobalTextureLimit(int limit);
  // Lights shaded per pixel besides the sun. The renderer has only the sun, which is
  // always shaded per pixel; the number is kept for the device set-up that sets it.
  static int pixelLightCount();
  static void SetPixelLightCount(int count);

  // Back to the built-in profiles, level high, texture limit 0.
  static void Reset();
};

}  // namespace eng
