#pragma once
// Things that draw. A Renderer owns its material slots (shared materials, or its
// own copies once game code writes through material()/materials()); MeshRenderer
// draws the mesh of the MeshFilter beside it, one sub-mesh per material.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mesh_data.h"
#include "platform/render/material.h"

namespace eng {

class Camera;
struct RenderCollector;

class Renderer : public Component {
 public:
  ~Renderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // The first material, copied for this renderer on first use (changes stay on
  // this object). sharedMaterial() is the material as assigned.
  Material* material();
  std::vector<Material*> materials();
  const std::shared_ptr<Material>& sharedMaterial() const;
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
  // Replaces the first slot with this material object itself (no copy).
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  void SetMaterials(std::vector<std::shared_ptr<Material>> ms) {
    SetSharedMaterials(std::move(ms));
  }

  bool castShadows = true;
  bool receiveShadows = true;
  // Among renderers in the same queue, lower draws first (transparent effects).
  int sortingOrder = 0;

  // Adds this renderer's draws for one camera. Called by the renderer each frame.
  virtual void Collect(RenderCollector& out) = 0;

  // Template field access (the material list as names or inline objects).
  std::vector<std::shared_ptr<Material>> materialsField() const { return materials_; }
  void SetMaterialsField(std::vector<std::shared_ptr<Material>> ms) {
    SetSharedMaterials(std::move(ms));
  }

 protected:
  // The shader used when no material is set.
  virtual const char* defaultShader() const { return "Lit"; }
  const Material& MaterialOrDefault(size_t slot);

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;  // slot holds this renderer's own copy
  std::shared_ptr<Material> fallback_;
  int registryIndex_ = -1;
  friend class RenderRegistry;
};

class MeshFilter : public Component {
 public:
  // A mesh library name ("builtin/box", "courses/...").
  const std::string& mesh() const { return meshName_; }
  void SetMesh(const std::string& name);
  // A mesh built by code (not from the library).
  void SetSharedMesh(std::shared_ptr<MeshData> mesh, std::string name = {});
  const std::shared_ptr<MeshData>& sharedMesh() const;

 private:
  std::string meshName_;
  mutable std::shared_ptr<MeshData> mesh_;
  mutable bool resolved_ = false;
};

class MeshRenderer : public Renderer {
 public:
  void Collect(RenderCollector& out) override;
  // World-space bounds of the drawn mesh (zero-sized at the object when none).
  void GetBounds(Vec3& min, Vec3& max) const;

 private:
  MeshFilter* filter_ = nullptr;
  const MeshData* boundsFor_ = nullptr;
  uint32_t boundsRevision_ = 0;
  Vec3 localMin_{0}, localMax_{0};
};

}  // namespace eng

namespace eng {
// Registers the fields every renderer type shares (used by each renderer's
// reflection entry).
template <class T>
void RendererFields(TypeBuilder<T>& t) {
  using List = std::vector<std::shared_ptr<Material>>;
  t.Property("materials", static_cast<List (T::*)() const>(&Renderer::materialsField),
             static_cast<void (T::*)(List)>(&Renderer::SetMaterialsField));
  t.Field("castShadows", static_cast<bool T::*>(&Renderer::castShadows));
  t.Field("receiveShadows", static_cast<bool T::*>(&Renderer::receiveShadows));
  t.Field("sortingOrder", static_cast<int T::*>(&Renderer::sortingOrder));
}
}  // namespace eng
