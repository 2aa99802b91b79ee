/*
 * Keeps the palette material's texture offset in step with the chosen biome. Update asks Offset
 * for the vertical value and writes it only when it differs, so a change to Biome or to its tiling
 * value takes effect at the next Update. The registration lists the fields by name, including some
 * that no method here reads.
 */
#include "course/biomes_tex_change.h"

#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<Biomes_TexChange> reg("Biomes_TexChange", [](auto& t) {
  t.Field("rend", &Biomes_TexChange::rend);
  t.Field("ColorPallet_Material", &Biomes_TexChange::ColorPallet_Material);
  t.Field("Biome", &Biomes_TexChange::Biome);
  t.Field("Grass_01_yTiling", &Biomes_TexChange::Grass_01_yTiling);
  t.Field("Grass_02_yTiling", &Biomes_TexChange::Grass_02_yTiling);
  t.Field("Desert_01_yTiling", &Biomes_TexChange::Desert_01_yTiling);
  t.Field("Desert_02_yTiling", &Biomes_TexChange::Desert_02_yTiling);
  t.Field("Snow_01_yTiling", &Biomes_TexChange::Snow_01_yTiling);
  t.Field("Snow_02_yTiling", &Biomes_TexChange::Snow_02_yTiling);
  t.Field("xTiling", &Biomes_TexChange::xTiling);
  t.Field("yTiling", &Biomes_TexChange::yTiling);
});
}  // namespace

float Biomes_TexChange::Offset() const {
  switch (Biome) {
    case Biome_Type::Grass_01:
      return Grass_01_yTiling;
    case Biome_Type::Grass_02:
      return Grass_02_yTiling;
    case Biome_Type::Desert_01:
      return Desert_01_yTiling;
    case Biome_Type::Desert_02:
      return Desert_02_yTiling;
    case Biome_Type::Snow_01:
      return Snow_01_yTiling;
    case Biome_Type::Snow_02:
      return Snow_02_yTiling;
  }
  // Reached when Biome holds a number outside the enum; the first scheme is then used.
  return Grass_01_yTiling;
}

void Biomes_TexChange::Update() {
  // Without a material there is nothing to set, and the check is repeated each frame, so one
  // assigned later is picked up.
  if (!ColorPallet_Material) return;
  const eng::Vec2 offset{0.f, Offset()};
  // Setting an unchanged offset would still mark the material changed every frame.
  if (ColorPallet_Material->mainTextureOffset() != offset)
    ColorPallet_Material->SetMainTextureOffset(offset);
}

}  // namespace golf
