#pragma once
// Picks one of the six colour schemes of the palette texture for the surroundings:
// the schemes lie one above the other in the texture, and the vertical offset of
// "_BaseMap" on the palette material selects one, every frame.

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace golf {

class Biomes_TexChange : public eng::Component {
 public:
  enum class Biome_Type {
    Grass_01 = 0,
    Grass_02 = 1,
    Desert_01 = 2,
    Desert_02 = 3,
    Snow_01 = 4,
    Snow_02 = 5
  };

  eng::Ref<eng::Component> rend;  // kept for the level's authors; not read
  eng::MaterialPtr ColorPallet_Material;
  Biome_Type Biome = Biome_Type::Grass_01;
  float Grass_01_yTiling = 0.f;
  float Grass_02_yTiling = -0.18f;
  float Desert_01_yTiling = -0.34f;
  float Desert_02_yTiling = -0.5f;
  float Snow_01_yTiling = -0.665f;
  float Snow_02_yTiling = -0.832f;
  float xTiling = 0.f;  // not read
  float yTiling = 0.f;  // not read

  void Update() override;
  // The vertical offset of the current biome.
  float Offset() const;
};

}  // namespace golf
