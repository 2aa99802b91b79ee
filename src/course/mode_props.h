#pragma once
// The scenery around a course, shaped and coloured for the mode: the orchard's round
// trees, the island's palms, the frosty isle's pines with snow on every upward face.
// Scenery is coloured from the palette texture (one column per colour role, one band
// per colour scheme), so the palette material's offset recolours it all at once.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace golf {

// Columns of the palette texture.
enum class PaletteRole { Ground = 0, FoliageLight, FoliageDark, Trunk, Rock, Accent, Cap, Stem };
inline constexpr int kPaletteRoles = 8;
inline constexpr int kPaletteSchemes = 6;
inline constexpr const char* kPaletteMaterial = "Materials/Environment/palette";

// Where a role's colour lies in the top band (the first scheme) of the palette.
eng::Vec2 PaletteUV(PaletteRole role);

// Kinds of scenery that dress themselves for the mode.
enum class SceneryKind { Tree = 0, Pine = 1, Bush = 2, Rock = 3, Flowers = 4 };

// The mesh library name of a piece of scenery dressed for a mode (0 forest, 1 desert,
// 2 snow; other modes dress as the forest), built on first use: one sub-mesh with
// palette texture coordinates.
std::string SceneryMesh(SceneryKind kind, int mode, unsigned variant);

// Chooses the shape of its object's scenery for the mode being played.
class ModeProp : public eng::Component {
 public:
  SceneryKind kind = SceneryKind::Tree;
  int variant = 0;  // which of the shape's random variants

  void Awake() override;
};

}  // namespace golf
