#pragma once
// The sea around the island the course stands on: a wide sheet of water just under
// the island's foot, deep blue far out and turquoise over the shallows near the
// island, with a line of surf along the shore. Everything is baked into vertex
// colours and one flat mesh when the level starts, so the water costs no more per
// pixel than a plain surface.
//
// The island is found from the level's "Island" pieces (their drawn bounds), and the
// water rises to just above the island's foot; with no island the sheet stays where
// it was put and is deep water all over. The water has no collider: a ball that
// falls off the course sinks through it out of sight.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace golf {

class ShoreWater : public eng::Component {
 public:
  // A footprint on the water, in world x and z.
  struct Footprint {
    eng::Vec2 min{0}, max{0};
    float bottom = 0.f;  // the piece's lowest point
  };

  float extent = 90.f;       // side of the sheet, world units
  int cells = 72;            // grid cells along each side
  float shallowWidth = 7.f;  // distance from the shore over which shallows turn deep
  float surfWidth = 0.5f;    // width of the surf, from white at the shore to the shallows
  float wading = 0.15f;      // how far the island's foot stands in the water
  // Before lighting: the sun and the sky brighten them on screen.
  eng::Color deepColor = eng::Color::Bytes(22, 70, 128);
  eng::Color shallowColor = eng::Color::Bytes(52, 150, 166);
  eng::Color surfColor = eng::Color::Bytes(214, 232, 230);

  void Start() override;

  // The sheet around these footprints, centred on them, at the object's height.
  std::shared_ptr<eng::MeshData> BuildSheet(const std::vector<Footprint>& island) const;
  // The colour of the water at a distance from the shore (0 at the shore).
  eng::Color ColorAt(float distanceFromShore) const;
  // Distance from a point to the nearest footprint (0 inside one).
  static float DistanceTo(const std::vector<Footprint>& island, eng::Vec2 p);
  // The island's pieces in the active scene.
  static std::vector<Footprint> FindIsland();
};

}  // namespace golf
