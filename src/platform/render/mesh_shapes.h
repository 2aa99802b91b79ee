#pragma once
// Procedural meshes. Built-in shapes are in the mesh library by name (the same
// names serve mesh colliders):
//   "builtin/box"      1 x 1 x 1, centred
//   "builtin/sphere"   radius 0.5
//   "builtin/cylinder" radius 0.5, height 2, centred, along Y
//   "builtin/cone"     radius 0.5 at the base (y = -0.5), tip at y = 0.5
//   "builtin/capsule"  radius 0.5, height 2, centred, along Y
//   "builtin/torus"    ring of radius 0.5 and tube 0.1, around Y
//   "builtin/wedge"    a ramp in a unit box: height 0 at z = -0.5 rising to 1 at z = 0.5
//   "builtin/plane"    10 x 10 facing up; "builtin/quad" 1 x 1 facing -Z
// Parameters follow a '?': "builtin/torus?radius=2&tube=0.3&arc=90&segments=24",
// "builtin/sphere?segments=12&rings=8", "builtin/cylinder?radius=1&height=0.2".
// Unknown or bad parameters are logged and their defaults kept.

#include <memory>
#include <string>

#include "platform/core/mesh_data.h"

namespace eng::meshes {

MeshData Box(const Vec3& size = Vec3(1));
MeshData Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshData Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
MeshData Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
MeshData Capsule(float radius = 0.5f, float height = 2.f, int segments = 24, int rings = 8);
// A part of a torus around Y, starting on +X and sweeping arcDegrees towards +Z
// (360: a closed ring). Open ends are capped.
MeshData TorusSegment(float radius = 0.5f, float tube = 0.1f, float arcDegrees = 360.f,
                      int segments = 32, int sides = 12);
MeshData Wedge(const Vec3& size = Vec3(1));
MeshData Plane(const Vec2& size = Vec2(10), int subdivisions = 1);
MeshData Quad(const Vec2& size = Vec2(1));

// Paints every vertex in one colour (vertex colours multiply the material colour).
void Paint(MeshData& mesh, const Color& color);

// Registers the "builtin/" generator with the mesh library (done at start-up by the
// rendering module; harmless to repeat).
void RegisterBuiltins();

}  // namespace eng::meshes
