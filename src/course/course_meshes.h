#pragma once
// Low-poly meshes for course pieces, built in code. Every mesh is in world units
// around its object's origin. Meshes with several material slots keep one index
// range (sub-mesh) per slot, in the order the function documents.

#include <memory>
#include <vector>

#include "platform/core/mesh_data.h"

namespace golf::meshes {

using eng::MeshData;
using eng::Vec3;

// Collects triangles into sub-meshes; flat faces get their own vertices so the
// shading stays faceted.
class MeshBuilder {
 public:
  // Starts the next material slot.
  void BeginSlot();
  void Tri(const Vec3& a, const Vec3& b, const Vec3& c);                  // flat, counter-clockwise
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);  // a b c d ccw
  // A vertex with its own normal (smooth surfaces); returns its index.
  uint32_t Vertex(const Vec3& p, const Vec3& n, eng::Vec2 uv = {0, 0});
  void Index(uint32_t a, uint32_t b, uint32_t c);
  std::shared_ptr<MeshData> Finish();
  MeshData& data() { return mesh_; }

 private:
  void CloseSlot();
  MeshData mesh_;
  uint32_t slotStart_ = 0;
  bool open_ = false;
};

// A box of the given size centred on the origin. Slots: 0 the top face, 1 the
// other faces.
std::shared_ptr<MeshData> Box(const Vec3& size);
// A vertical cylinder from y = 0 to y = height. Slots: 0 the side, 1 the top cap.
std::shared_ptr<MeshData> Cylinder(float radius, float height, int segments);
// A tube whose inside the ball rolls through: rings along a centre line. With
// colliderOnly the mesh is only the inner surface; otherwise slot 0 is the outer
// shell and rims, slot 1 the inner surface.
std::shared_ptr<MeshData> Tube(const std::vector<Vec3>& centreLine, float innerRadius, float wall,
                               bool colliderOnly);
// The cup set into a square tile: the tile's top with a round opening, the liner
// and the bottom. Slots: 0 the grass top, 1 the liner and bottom.
std::shared_ptr<MeshData> CupTile(float tile, float radius, float depth);
// A pole with a pennant. Slots: 0 the pole, 1 the cloth.
std::shared_ptr<MeshData> Flag(float height);
// Props. Slots in order of the names.
std::shared_ptr<MeshData> Tree(unsigned seed);     // trunk, crown
std::shared_ptr<MeshData> Pine(unsigned seed);     // trunk, needles
std::shared_ptr<MeshData> Bush(unsigned seed);     // leaves
std::shared_ptr<MeshData> Rock(unsigned seed);     // stone
std::shared_ptr<MeshData> Flowers(unsigned seed);  // stems, petals
std::shared_ptr<MeshData> Fence(float length);     // wood
std::shared_ptr<MeshData> Lamp();                  // post, light
// A lumpy low-poly ball (bushes, crowns, rocks).
void Blob(MeshBuilder& b, const Vec3& centre, const Vec3& radii, unsigned seed, float jitter);

}  // namespace golf::meshes
