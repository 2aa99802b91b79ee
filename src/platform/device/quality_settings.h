#pragma once
// Quality values the device set-up chooses: how far textures are scaled down
// (0 full size, 1 half, 2 a quarter, 3 an eighth) and how many lights are lit per
// pixel. Read by the renderer when it uploads textures and sets up lights.

namespace eng {

struct QualitySettings {
  static inline int globalTextureMipmapLimit = 0;
  static inline int pixelLightCount = 4;

  static void Reset() {
    globalTextureMipmapLimit = 0;
    pixelLightCount = 4;
  }
};

}  // namespace eng
