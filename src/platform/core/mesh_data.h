#pragma once
// Triangle meshes as plain data, shared by rendering (drawing) and physics (mesh
// colliders). Meshes are addressed by name in a process-wide library so that
// templates can refer to them: built-in shapes ("builtin/box"), and meshes built by
// code (a course importer registers "courses/level (3)/fairway").

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;      // optional, per vertex
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // Index ranges drawn with the renderer's materials 0, 1, ... (empty: one range).
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };
  std::vector<SubMesh> subMeshes;
  uint32_t revision = 1;  // bump after editing so GPU copies refresh

  size_t triangleCount() const { return indices.size() / 3; }
  void RecalculateNormals();
  // Axis-aligned bounds in mesh space.
  void Bounds(Vec3& min, Vec3& max) const;
  // Appends another mesh transformed by m (merging pieces into one mesh).
  void Append(const MeshData& other, const Mat4& m = Mat4(1));
};

class MeshLibrary {
 public:
  static void Add(const std::string& name, std::shared_ptr<MeshData> mesh);
  // nullptr when unknown. Built-in shapes are created on first use by generators
  // registered with AddGenerator (the rendering module registers them).
  static std::shared_ptr<MeshData> Get(const std::string& name);
  static void AddGenerator(const std::string& prefix,
                           std::shared_ptr<MeshData> (*generate)(const std::string& name));
  static void Remove(const std::string& name);
  static void RemovePrefix(const std::string& prefix);
};

}  // namespace eng
