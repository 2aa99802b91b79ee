/*
 * Keeps a renderer's material slots and turns a mesh, a transform and those materials into draw
 * items for one camera. Enabling a renderer enters it in RenderRegistry; disabling or destroying
 * it takes it out. materials_ and owned_ run in parallel, and code that reads a flag first resizes
 * owned_ to match. Collect takes the mesh from the MeshFilter on the same object, which looks a
 * named mesh up when first asked, then culls by bounds and pushes one item per material slot.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"

namespace eng {

Renderer::~Renderer() { RenderRegistry::Remove(this); }
void Renderer::OnEnable() { RenderRegistry::Add(this); }
void Renderer::OnDisable() { RenderRegistry::Remove(this); }

// Copy on first write: a slot whose flag is false may be shared with other renderers, so it is
// cloned before a mutable pointer is handed out. Later calls return the same copy until a setter
// clears the flag.
Material* Renderer::material() {
  if (materials_.empty()) {
    materials_.push_back(Material::Default(defaultShader()));
    owned_.assign(1, true);
    return materials_[0].get();
  }
  owned_.resize(materials_.size(), false);
  if (!owned_[0]) {
    auto copy = materials_[0] ? std::make_shared<Material>(*materials_[0])
                              : Material::Default(defaultShader());
    // The search keeps a copy of a copy from gaining the suffix twice.
    if (!copy->name.empty() && copy->name.find(" (Instance)") == std::string::npos)
      copy->name += " (Instance)";
    materials_[0] = std::move(copy);
    owned_[0] = true;
  }
  return materials_[0].get();
}

std::vector<Material*> Renderer::materials() {
  if (materials_.empty()) material();
  owned_.resize(materials_.size(), false);
  std::vector<Material*> out;
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (!owned_[i]) {
      auto copy = materials_[i] ? std::make_shared<Material>(*materials_[i])
                                : Material::Default(defaultShader());
      if (!copy->name.empty() && copy->name.find(" (Instance)") == std::string::npos)
        copy->name += " (Instance)";
      materials_[i] = std::move(copy);
      owned_[i] = true;
    }
    out.push_back(materials_[i].get());
  }
  return out;
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  // The function returns a reference, so the empty case needs an object that outlives the call.
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) materials_.resize(1);
  owned_.resize(materials_.size(), false);
  materials_[0] = std::move(m);
  owned_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
  materials_ = std::move(ms);
  owned_.assign(materials_.size(), false);
}

const Material& Renderer::MaterialOrDefault(size_t slot) {
  if (slot < materials_.size() && materials_[slot]) return *materials_[slot];
  // The fallback is kept apart from materials_, so drawing an empty slot does not fill it and
  // sharedMaterial() still reports what was assigned.
  if (!fallback_) fallback_ = Material::Default(defaultShader());
  return *fallback_;
}

// ---- MeshFilter -------------------------------------------------------------

void MeshFilter::SetMesh(const std::string& name) {
  meshName_ = name;
  mesh_.reset();
  resolved_ = false;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<MeshData> mesh, std::string name) {
  meshName_ = std::move(name);
  mesh_ = std::move(mesh);
  resolved_ = true;
}

const std::shared_ptr<MeshData>& MeshFilter::sharedMesh() const {
  if (!resolved_) {
    // Set before the lookup, so an unknown name is warned about once and not on each call; SetMesh
    // clears it to allow another lookup.
    resolved_ = true;
    if (!meshName_.empty()) {
      mesh_ = MeshLibrary::Get(meshName_);
      if (!mesh_) Log::Warning("render", "object '", name(), "': unknown mesh '", meshName_, "'");
    }
  }
  return mesh_;
}

// ---- MeshRenderer -----------------------------------------------------------

void MeshRenderer::GetBounds(Vec3& min, Vec3& max) const {
  // Works from the local box that Collect last cached.
  const Mat4& m = transform().localToWorldMatrix();
  const Vec3 c = Vec3(m * Vec4((localMin_ + localMax_) * 0.5f, 1));
  // For example, half extents (2, 1, 1) turned 90 degrees about Z give ex = (1, 2, 1).
  const Vec3 e = (localMax_ - localMin_) * 0.5f;
  // Extent of a transformed box: sum of the absolute axis contributions.
  const Vec3 ex =
      glm::abs(Vec3(m[0])) * e.x + glm::abs(Vec3(m[1])) * e.y + glm::abs(Vec3(m[2])) * e.z;
  min = c - ex;
  max = c + ex;
}

void MeshRenderer::Collect(RenderCollector& out) {
  if (!filter_ || &filter_->gameObject() != &gameObject()) filter_ = GetComponent<MeshFilter>();
  if (!filter_) return;
  const auto& mesh = filter_->sharedMesh();
  if (!mesh || mesh->indices.empty()) return;
  // The pointer catches a swapped mesh and the revision catches one edited in place, so the
  // vertices are not scanned again for an unchanged mesh.
  if (boundsFor_ != mesh.get() || boundsRevision_ != mesh->revision) {
    mesh->Bounds(localMin_, localMax_);
    boundsFor_ = mesh.get();
    boundsRevision_ = mesh->revision;
  }
  Vec3 bmin, bmax;
  GetBounds(bmin, bmax);
  const Vec3 centre = (bmin + bmax) * 0.5f;
  const float radius = glm::length(bmax - bmin) * 0.5f;
  const bool inView = out.Visible(centre, radius);
  // Out of sight, it may still throw a shadow into the view.
  if (!inView && !(castShadows && out.CastsIntoView(centre, radius))) return;
  const Mat4& model = transform().localToWorldMatrix();
  const float dist = glm::dot(centre - out.cameraPosition, out.cameraForward);
  const size_t subs = std::max<size_t>(1, mesh->subMeshes.size());
  // At least one slot, so a mesh without materials is still drawn, with the fallback.
  const size_t slots = std::max<size_t>(1, sharedMaterials().size());
  for (size_t i = 0; i < slots; ++i) {
    DrawItem d;
    d.mesh = mesh.get();
    if (mesh->subMeshes.empty()) {
      d.firstIndex = 0;
      d.indexCount = uint32_t(mesh->indices.size());
    } else {
      // Slots beyond the last sub-mesh draw that one again: three materials on two sub-meshes draw
      // 0, 1, 1.
      const auto& sm = mesh->subMeshes[std::min(i, subs - 1)];
      // Clamping the start first keeps the subtraction below from wrapping around.
      d.firstIndex = std::min<uint32_t>(sm.firstIndex, uint32_t(mesh->indices.size()));
      d.indexCount =
          std::min<uint32_t>(sm.indexCount, uint32_t(mesh->indices.size()) - d.firstIndex);
    }
    const Material& mat = MaterialOrDefault(i);
    d.material = &mat;
    d.model = model;
    d.queue = mat.EffectiveRenderQueue();
    d.sortingOrder = sortingOrder;
    d.distance = dist;
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.object = &gameObject();
    d.sequence = lifecycle().sequence;
    d.boundsCentre = centre;
    d.boundsRadius = radius;
    d.shadowOnly = !inView;
    out.items.push_back(d);
  }
}

namespace {

TypeRegistration<MeshFilter> g_meshFilter("MeshFilter", [](auto& t) {
  t.Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh);
});

TypeRegistration<MeshRenderer> g_meshRenderer("MeshRenderer", [](auto& t) { RendererFields(t); });

}  // namespace

}  // namespace eng
