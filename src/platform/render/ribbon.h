#pragma once
// Camera-facing strips and quads for lines, trails, sprites and particles, built
// in world space into a mesh the renderer redraws each frame.

#include <vector>

#include "platform/core/mesh_data.h"
#include "platform/render/render_device.h"

namespace eng {

struct RibbonPoint {
  Vec3 position;
  float width;
  Color color;
};

// Replaces mesh with a strip through the points, turned to face the camera.
void BuildRibbon(const std::vector<RibbonPoint>& points, const RenderCollector& view, bool loop,
                 MeshData& mesh);

// Appends a quad centred at c spanning right and up (half extents included).
void AppendQuad(MeshData& mesh, const Vec3& c, const Vec3& right, const Vec3& up,
                const Color& color, const Vec2& uvMin = {0, 0}, const Vec2& uvMax = {1, 1});

void ClearMesh(MeshData& mesh);

// A draw item for a mesh built in world space.
DrawItem WorldSpaceItem(const MeshData& mesh, const Material& material, const Component& owner,
                        const RenderCollector& view, const Vec3& centre, int sortingOrder);

}  // namespace eng
