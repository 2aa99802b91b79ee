#pragma once
// Drawn interface elements. A Graphic builds its triangles in its own rectangle's
// space; the UI system places them on screen with the object's transform, tints
// them (button states, canvas group alpha), clips them to masks and queues them in
// draw order. Graphics with raycastTarget set take pointer presses on their
// rectangle (a fully transparent image still does: that is how press blockers work).

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/draw2d.h"
#include "platform/render/texture.h"

namespace eng {

class RectTransform;

// Triangles in an element's local space.
struct UiMesh {
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  void AddQuad(const Vec2& min, const Vec2& max, const Rect& uv, const Color& c);
  // A convex polygon as a fan around its first vertex.
  void AddFan(const std::vector<Vertex2D>& polygon);
  // Total triangle area (tests and fill checks).
  float Area() const;
  Rect Bounds() const;
};

// What a graphic's triangles are made from, as raw bytes: the same bytes make the
// same triangles, so a mesh built from them can be drawn again as it is. Filled in
// place every frame, so it holds a fixed number of bytes; more mark it full (and
// the triangles are built again each frame).
struct MeshInputs {
  static constexpr size_t kCapacity = 512;
  uint8_t bytes[kCapacity];
  size_t size = 0;
  bool full = false;

  void Clear() {
    size = 0;
    full = false;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (size + sizeof v > kCapacity) {
      full = true;
      return;
    }
    std::memcpy(bytes + size, &v, sizeof v);
    size += sizeof v;
  }
};

class Graphic : public Component {
 public:
  eng::Color color = eng::Color::White();
  bool raycastTarget = true;

  void Awake() override;
  RectTransform& rectTransform() const;

  const eng::Color& GetColor() const { return color; }
  void SetColor(const eng::Color& c) { color = c; }
  // Multiplied in by the controls that own this graphic: a button's state colour,
  // a toggle's check mark fading in and out.
  eng::Color tint = eng::Color::White();
  float alphaMultiplier = 1.f;

  virtual std::shared_ptr<const Texture> mainTexture() const { return nullptr; }
  // Local-space triangles with vertex colours from `color` (tint and alpha of the
  // groups above are applied when drawing).
  virtual void PopulateMesh(UiMesh& out) const;
  // Adds everything PopulateMesh reads; false where the triangles cannot be kept from
  // one frame to the next (a kind of graphic that builds them its own way).
  virtual bool AddMeshInputs(MeshInputs& in) const;
  // Whether a point in local space takes the press (the rectangle by default).
  virtual bool RaycastLocal(const Vec2& local) const;
  // Whether the triangles last drawn are kept for the next frame.
  bool keepsScreenMesh() const { return screenMesh_.valid; }

 private:
  friend class UiSystem;
  // The triangles as last drawn on screen and what they were made from.
  struct ScreenMesh {
    std::vector<uint8_t> inputs;
    UiMesh mesh;
    bool valid = false;
  };
  mutable ScreenMesh screenMesh_;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// fillOrigin: horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
// radial 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool fillCenter = true;  // sliced: draw the middle
  float pixelsPerUnitMultiplier = 1.f;

  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  void SetFillAmount(float f) { fillAmount = Clamp01(f); }
  float GetFillAmount() const { return fillAmount; }
  // By name: the generated interface sprites ("ui/panel"...) or any sprite resource.
  std::string spriteName() const;
  void SetSpriteName(std::string name);
  // Sizes the element to the sprite's pixels.
  void SetNativeSize();

  std::shared_ptr<const Texture> mainTexture() const override;
  void PopulateMesh(UiMesh& out) const override;
  bool AddMeshInputs(MeshInputs& in) const override;

 private:
  Rect DrawingRect() const;
  void Sliced(UiMesh& out, const Rect& r) const;
  void Filled(UiMesh& out, const Rect& r) const;
};

// A whole texture (a screen capture, a downloaded picture) in the rectangle.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  std::shared_ptr<const Texture> mainTexture() const override { return texture; }
  void PopulateMesh(UiMesh& out) const override;
  bool AddMeshInputs(MeshInputs& in) const override;
};

// Effects that add to a graphic's triangles on the same object: a drop shadow, or
// an outline (four shadows around).
class MeshEffect : public Component {
 public:
  virtual void ModifyMesh(UiMesh& mesh) const = 0;
  // Adds everything ModifyMesh reads; false for effects that cannot say.
  virtual bool AddMeshInputs(MeshInputs&) const { return false; }
};

class Shadow : public MeshEffect {
 public:
  eng::Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{4, -4};
  bool useGraphicAlpha = true;
  void ModifyMesh(UiMesh& mesh) const override;
  bool AddMeshInputs(MeshInputs& in) const override;

 protected:
  // The mesh moved by offset in the effect's colour.
  UiMesh Copy(const UiMesh& mesh, const Vec2& offset) const;
  // Puts `under` beneath the mesh's own triangles.
  static void Prepend(UiMesh& mesh, const UiMesh& under);
};

class Outline : public Shadow {
 public:
  Outline() { effectDistance = {3, -3}; }
  void ModifyMesh(UiMesh& mesh) const override;
};

}  // namespace eng
