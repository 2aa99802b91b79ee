/*
 * Edits and measures triangle meshes, and keeps a process-wide library of them by name. Edits that
 * change the vertex data here also raise the revision. The library shares one mutex across its
 * maps and lists; a lookup that misses falls through to the generators, whose result is stored for
 * the next caller.
 */
#include "platform/core/mesh_data.h"

#include <map>
#include <mutex>

#include "platform/core/log.h"

namespace eng {

void MeshData::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3& a = positions[indices[i]];
    const Vec3& b = positions[indices[i + 1]];
    const Vec3& c = positions[indices[i + 2]];
    // Left unnormalized on purpose: its length is twice the triangle's area, so large triangles
    // weigh more in the normal of a shared vertex.
    const Vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] += n;
  }
  for (Vec3& n : normals) n = Normalized(n);
  ++revision;
}

void MeshData::Bounds(Vec3& min, Vec3& max) const {
  if (positions.empty()) {
    min = max = Vec3(0);
    return;
  }
  // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
  min = max = positions[0];
  for (const Vec3& p : positions) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

void MeshData::Append(const MeshData& other, const Mat4& m) {
  // Taken before any vertex is added: with 4 vertices present, the other mesh's index 2 becomes 6.
  const auto base = static_cast<uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (const Vec3& p : other.positions) positions.push_back(Vec3(m * Vec4(p, 1)));
  for (const Vec3& n : other.normals) normals.push_back(Normalized(nm * n));
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  if (!other.colors.empty() || !colors.empty()) {
    // Once either mesh has colours, every vertex needs one, so the side without them is filled
    // with white.
    colors.resize(base, Color::White());
    if (other.colors.empty())
      colors.resize(base + other.positions.size(), Color::White());
    else
      colors.insert(colors.end(), other.colors.begin(), other.colors.end());
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
  ++revision;
}

namespace {
struct Library {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<MeshData>> meshes;
  std::vector<std::pair<std::string, std::shared_ptr<MeshData> (*)(const std::string&)>> generators;
};
Library& L() {
  static Library l;
  return l;
}
}  // namespace

void MeshLibrary::Add(const std::string& name, std::shared_ptr<MeshData> mesh) {
  std::lock_guard lock(L().mutex);
  L().meshes[name] = std::move(mesh);
}

std::shared_ptr<MeshData> MeshLibrary::Get(const std::string& name) {
  Library& l = L();
  std::unique_lock lock(l.mutex);
  if (auto it = l.meshes.find(name); it != l.meshes.end()) return it->second;
  for (auto& [prefix, gen] : l.generators) {
    // A starts-with test; the first matching generator in order of registration decides the
    // result.
    if (name.rfind(prefix, 0) != 0) continue;
    // The generator runs unlocked, so it may use the library itself without deadlocking.
    lock.unlock();
    auto mesh = gen(name);
    lock.lock();
    // A null result is not stored, so the next Get asks the generator again.
    if (mesh) l.meshes[name] = mesh;
    return mesh;
  }
  return nullptr;
}

void MeshLibrary::AddGenerator(const std::string& prefix,
                               std::shared_ptr<MeshData> (*generate)(const std::string&)) {
  std::lock_guard lock(L().mutex);
  L().generators.emplace_back(prefix, generate);
}

void MeshLibrary::Remove(const std::string& name) {
  std::lock_guard lock(L().mutex);
  L().meshes.erase(name);
}

void MeshLibrary::RemovePrefix(const std::string& prefix) {
  std::lock_guard lock(L().mutex);
  for (auto it = L().meshes.begin(); it != L().meshes.end();) {
    if (it->first.rfind(prefix, 0) == 0)
      it = L().meshes.erase(it);
    else
      ++it;
  }
}

}  // namespace eng
