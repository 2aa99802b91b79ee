/*
 * Builds the triangles for interface graphics and registers their types and fields for reflection.
 * PopulateMesh appends a graphic's quads or fan to a UiMesh, in the local space of its
 * RectTransform, and a Shadow or Outline then rewrites that mesh by putting tinted copies beneath
 * it. AddMeshInputs gathers the values a mesh is built from and returns false for a type it does
 * not know exactly. It has to stay in step with the mesh code: a value newly read there must be
 * added here too.
 */
#include "platform/ui/graphic.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/render/material.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_sprites.h"

namespace eng {

namespace {

// An initialiser run for its side effect. Within one source file, globals are initialised in
// order, so the enum names are in place before the registrations below.
const bool kNames = [] {
  EnumNames<ImageType>::names = {
      {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
  EnumNames<FillMethod>::names = {{FillMethod::Horizontal, "Horizontal"},
                                  {FillMethod::Vertical, "Vertical"},
                                  {FillMethod::Radial360, "Radial360"}};
  return true;
}();

TypeRegistration<Graphic> regGraphic("Graphic", [](auto& t) {
  (void)kNames;
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
});

TypeRegistration<Image> regImage("Image", [](auto& t) {
  t.template Base<Graphic>();
  // Goes through the name, so loading a template runs the sprite lookup in SetSpriteName.
  t.Property("sprite", &Image::spriteName, &Image::SetSpriteName);
  // Not "type": that key names the component itself in templates and copies.
  t.Field("imageType", &Image::type);
  t.Field("fillMethod", &Image::fillMethod);
  t.Property("fillAmount", &Image::GetFillAmount, &Image::SetFillAmount);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Field("fillCenter", &Image::fillCenter);
  t.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
});

TypeRegistration<RawImage> regRaw("RawImage", [](auto& t) {
  t.template Base<Graphic>();
  t.Field("texture", &RawImage::texture);
});

TypeRegistration<Shadow> regShadow("Shadow", [](auto& t) {
  t.Field("effectColor", &Shadow::effectColor);
  t.Field("effectDistance", &Shadow::effectDistance);
  t.Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
});
TypeRegistration<Outline> regOutline("Outline", [](auto& t) { t.template Base<Shadow>(); });

Vertex2D V(const Vec2& p, const Vec2& uv, const Color& c) { return {p, uv, c}; }

}  // namespace

// ---- mesh --------------------------------------------------------------------

void UiMesh::AddQuad(const Vec2& mn, const Vec2& mx, const Rect& uv, const Color& c) {
  // Indices are relative to what the mesh already holds, so quads can be appended one after
  // another. Corners run from the lower left through the lower right, and the two triangles share
  // the diagonal 0-2.
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back(V({mn.x, mn.y}, {uv.x, uv.y}, c));
  vertices.push_back(V({mx.x, mn.y}, {uv.xMax(), uv.y}, c));
  vertices.push_back(V({mx.x, mx.y}, {uv.xMax(), uv.yMax()}, c));
  vertices.push_back(V({mn.x, mx.y}, {uv.x, uv.yMax()}, c));
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

// Triangles share the first point, so n points give n - 2 triangles and a pentagon gives 3. The
// outline must be visible from that first point, or triangles would overlap.
void UiMesh::AddFan(const std::vector<Vertex2D>& polygon) {
  if (polygon.size() < 3) return;
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  for (uint32_t i = 1; i + 1 < polygon.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
}

// Sums half the absolute cross product per triangle, so winding does not matter: a 4 by 3 quad
// gives 6 + 6 = 12. Overlapping triangles count once each, which includes shadow copies.
float UiMesh::Area() const {
  float a = 0.f;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec2 p0 = vertices[indices[i]].position, p1 = vertices[indices[i + 1]].position,
               p2 = vertices[indices[i + 2]].position;
    a += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
  }
  return a;
}

// Covers the vertices whether or not an index uses them; an empty mesh gives a default rectangle.
Rect UiMesh::Bounds() const {
  if (vertices.empty()) return {};
  Vec2 lo = vertices[0].position, hi = lo;
  for (auto& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// ---- graphic -----------------------------------------------------------------

void Graphic::Awake() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

// Adds the component when it is missing, so callers get a valid reference even before Awake has
// run. The const method can therefore change the object.
RectTransform& Graphic::rectTransform() const {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  return *rt;
}

void Graphic::PopulateMesh(UiMesh& out) const {
  const Rect r = rectTransform().rect();
  out.AddQuad(r.min(), r.max(), {0, 0, 1, 1}, color);
}

bool Graphic::AddMeshInputs(MeshInputs& in) const {
  // Compares the exact type: a subclass may build its mesh from values not listed here, so it must
  // override this or be reported as unknown.
  if (typeid(*this) != typeid(Graphic)) return false;
  in.Add(rectTransform().rect());
  in.Add(color);
  return true;
}

// Expects a point already in local space, as RaycastAll supplies it. Points on the edges count as
// inside.
bool Graphic::RaycastLocal(const Vec2& p) const {
  const Rect r = rectTransform().rect();
  return p.x >= r.x && p.y >= r.y && p.x <= r.xMax() && p.y <= r.yMax();
}

// ---- image -------------------------------------------------------------------

std::string Image::spriteName() const { return sprite ? sprite->name : std::string(); }

void Image::SetSpriteName(std::string name) {
  if (name.empty()) {
    sprite = nullptr;
    return;
  }
  // The old sprite is replaced even when the lookup fails, so an unknown name leaves the image
  // without a sprite.
  sprite = UiSprites::Get(name);
  if (sprite) return;
  // A template sets the sprite before the image is on an object.
  if (attached())
    Log::Warning("ui", "image \"", gameObject().name, "\": no sprite named '", name, "'");
  else
    Log::Warning("ui", "image: no sprite named '", name, "'");
}

void Image::SetNativeSize() {
  if (!sprite) return;
  // At 200 pixels per unit k is 0.5, so a sprite 64 pixels wide becomes 32 units wide. The lower
  // bound avoids dividing by zero.
  const float k = 100.f / std::max(1e-3f, sprite->pixelsPerUnit);
  rectTransform().SetSizeWithCurrentAnchors(true, sprite->rect.width * k);
  rectTransform().SetSizeWithCurrentAnchors(false, sprite->rect.height * k);
}

std::shared_ptr<const Texture> Image::mainTexture() const {
  return sprite ? std::shared_ptr<const Texture>(sprite->texture) : nullptr;
}

// Fits the sprite's proportions inside the rectangle and shares the spare room by the pivot. A
// square sprite in a 200 by 100 rectangle becomes 100 wide, and a pivot of 0.5 moves it right by
// 50. Sprites without a positive size skip the fitting, which would otherwise divide by zero.
Rect Image::DrawingRect() const {
  Rect r = rectTransform().rect();
  if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) return r;
  const float aspect = sprite->rect.width / sprite->rect.height;
  const Vec2 pivot = rectTransform().pivot;
  if (r.width / std::max(r.height, 1e-6f) > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::PopulateMesh(UiMesh& out) const {
  const Rect r = DrawingRect();
  const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  switch (type) {
    case ImageType::Simple:
      out.AddQuad(r.min(), r.max(), uv, color);
      break;
    case ImageType::Sliced:
      Sliced(out, r);
      break;
    case ImageType::Filled:
      Filled(out, r);
      break;
  }
}

bool Image::AddMeshInputs(MeshInputs& in) const {
  if (typeid(*this) != typeid(Image)) return false;
  const RectTransform& rt = rectTransform();
  in.Add(rt.rect());
  // The pivot matters because DrawingRect uses it to place an image that keeps its proportions.
  in.Add(rt.pivot);
  in.Add(color);
  in.Add(type);
  in.Add(fillMethod);
  in.Add(fillAmount);
  in.Add(fillOrigin);
  in.Add(fillClockwise);
  in.Add(preserveAspect);
  in.Add(fillCenter);
  in.Add(pixelsPerUnitMultiplier);
  const Sprite* s = sprite.get();
  // The pointer is added even when null, so gaining or losing a sprite changes the inputs. Its
  // fields follow, because a sprite edited in place keeps the same address.
  in.Add(s);
  if (s) {
    const Texture* t = s->texture.get();
    in.Add(t);
    if (t) {
      in.Add(t->width());
      in.Add(t->height());
    }
    in.Add(s->rect);
    in.Add(s->pixelsPerUnit);
    in.Add(s->border);
  }
  return true;
}

// Cuts the sprite into a 3 by 3 grid: corners keep their border size, edges stretch along one axis
// and the centre along both. Without a sprite or a border there is nothing to keep, so one quad is
// enough.
void Image::Sliced(UiMesh& out, const Rect& r) const {
  const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  if (!sprite || sprite->border == Vec4(0)) {
    out.AddQuad(r.min(), r.max(), uv, color);
    return;
  }
  // Borders in sprite pixels, shown at 100 pixels per unit of canvas.
  const float k =
      100.f / std::max(1e-3f, sprite->pixelsPerUnit) / std::max(1e-3f, pixelsPerUnitMultiplier);
  // With 100 pixels per unit and a multiplier of 2, k is 0.5 and a 20-pixel border is drawn 10
  // units wide.
  Vec4 b = sprite->border * k;  // left, bottom, right, top
  // A rectangle smaller than its borders shrinks them evenly.
  const float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.f;
  // Each axis shrinks on its own. Two borders of 20 in a width of 30 scale by 0.75 to 15 each,
  // leaving a middle column of zero width that the loop drops.
  const float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.f;
  b.x *= sx;
  b.z *= sx;
  b.y *= sy;
  b.w *= sy;
  const float tw = sprite->texture ? float(sprite->texture->width()) : 1.f;
  const float th = sprite->texture ? float(sprite->texture->height()) : 1.f;
  // Taken from the unscaled border, so a shrunken corner still shows its whole part of the sprite
  // instead of being cropped.
  const Vec4 ub = sprite->border / Vec4(tw, th, tw, th);
  // Four grid lines per axis for positions, and the matching four for texture coordinates; cell i,
  // j lies between lines i and i + 1 across and j and j + 1 up.
  const float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
  const float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
  const float us[4] = {uv.x, uv.x + ub.x, uv.xMax() - ub.z, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + ub.y, uv.yMax() - ub.w, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      out.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]},
                  Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), color);
    }
}

void Image::Filled(UiMesh& out, const Rect& r) const {
  const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  const float f = Clamp01(fillAmount);
  // An empty fill adds no geometry at all, so the mesh can stay without vertices.
  if (f <= 0.f) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Vec2 mn = r.min(), mx = r.max();
    Vec2 umn = uv.min(), umx = uv.max();
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const bool fromEnd = fillOrigin == 1;  // right or top
    if (!fromEnd) {
      // Position and texture coordinates are cut by the same fraction, so the picture is uncovered
      // rather than squeezed. At 0.25 a width of 200 shows its first 50 units and the first
      // quarter of the sprite.
      mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * f;
      umx[axis] = umn[axis] + (umx[axis] - umn[axis]) * f;
    } else {
      // The far edge stays fixed here: 0.25 of a span from 0 to 200 keeps 150 to 200.
      mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * f;
      umn[axis] = umx[axis] - (umx[axis] - umn[axis]) * f;
    }
    out.AddQuad(mn, mx, Rect::MinMax(umn.x, umn.y, umx.x, umx.y), color);
    return;
  }
  // A full circle would start and end at the same point, so a plain quad replaces the fan.
  if (f >= 1.f) {
    out.AddQuad(r.min(), r.max(), uv, color);
    return;
  }
  // Radial: a sweep from the origin's direction, in the rectangle's normalised
  // square (-1..1), so a stretched image fills along its own edges.
  constexpr float kPi = 3.14159265f;
  // Origins 0 to 3 are bottom, right, top and left; other values are clamped to this range to keep
  // the index valid.
  const float originAngle[4] = {-kPi / 2, 0.f, kPi / 2, kPi};
  const float a0 = originAngle[std::clamp(fillOrigin, 0, 3)];
  // Angles grow counter-clockwise with y up, so a clockwise sweep is negative.
  const float sweep = f * 2.f * kPi * (fillClockwise ? -1.f : 1.f);
  auto toVertex = [&](const Vec2& n) {
    // Maps -1..1 to 0..1 and uses that fraction for both the position and the texture, which keeps
    // the picture still while the sweep moves.
    const Vec2 t = (n + Vec2(1)) * 0.5f;
    return V(r.min() + t * (r.max() - r.min()), uv.min() + t * (uv.max() - uv.min()), color);
  };
  auto edgePoint = [](float a) {
    const Vec2 d(std::cos(a), std::sin(a));
    // Dividing by the larger component pushes the direction out to the square's border: 45 degrees
    // gives the corner (1, 1), 0 degrees gives (1, 0).
    return d / std::max(std::fabs(d.x), std::fabs(d.y));
  };
  std::vector<Vertex2D> poly;
  poly.push_back(toVertex(Vec2(0)));
  poly.push_back(toVertex(edgePoint(a0)));
  // Corners of the square lie at odd multiples of 45 degrees; add those crossed.
  const float step = kPi / 2;
  const float dir = fillClockwise ? -1.f : 1.f;
  // Picks the first corner at or past the origin in the sweep's direction. From the bottom (-90
  // degrees) the quotient is -1.5: counter-clockwise it rounds to -1, the corner at -45 degrees,
  // and clockwise to -2, the one at -135.
  float k = dir < 0 ? std::floor((a0 - kPi / 4) / step) : std::ceil((a0 - kPi / 4) / step);
  for (int guard = 0; guard < 6; ++guard, k += dir) {
    const float corner = kPi / 4 + k * step;
    const float along = (corner - a0) * dir;  // how far into the sweep
    if (along <= 1e-6f) continue;
    // A corner at or beyond the end is left out, as the end point is added after the loop. A
    // quarter fill from the bottom, counter-clockwise, crosses only the corner at -45 degrees and
    // ends at 0, giving four points and two triangles.
    if (along >= std::fabs(sweep)) break;
    poly.push_back(toVertex(edgePoint(corner)));
  }
  poly.push_back(toVertex(edgePoint(a0 + sweep)));
  // The fan must be convex from the centre: split it into triangles around it.
  const auto base = static_cast<uint32_t>(out.vertices.size());
  out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
  for (uint32_t i = 1; i + 1 < poly.size(); ++i) {
    out.indices.push_back(base);
    out.indices.push_back(base + i);
    out.indices.push_back(base + i + 1);
  }
}

// ---- raw image ---------------------------------------------------------------

void RawImage::PopulateMesh(UiMesh& out) const {
  const Rect r = rectTransform().rect();
  out.AddQuad(r.min(), r.max(), uvRect, color);
}

// The texture is left out because PopulateMesh does not read it; only the rectangle, uvRect and
// colour shape the mesh.
bool RawImage::AddMeshInputs(MeshInputs& in) const {
  if (typeid(*this) != typeid(RawImage)) return false;
  in.Add(rectTransform().rect());
  in.Add(uvRect);
  in.Add(color);
  return true;
}

// ---- effects -----------------------------------------------------------------

UiMesh Shadow::Copy(const UiMesh& mesh, const Vec2& offset) const {
  UiMesh out = mesh;
  for (auto& v : out.vertices) {
    v.position += offset;
    const float a = useGraphicAlpha ? v.color.a : 1.f;
    // The tint replaces the vertex colour, and only its alpha may carry over: an effect alpha of
    // 0.5 on a vertex alpha of 0.5 gives 0.25, so the shadow fades with its graphic.
    v.color = Color(effectColor.r, effectColor.g, effectColor.b, effectColor.a * a);
  }
  return out;
}

// Triangles later in a mesh are drawn over earlier ones, so the lower mesh goes first. The upper
// mesh's indices move past its vertices: above a single quad, 0 to 3 become 4 to 7.
void Shadow::Prepend(UiMesh& mesh, const UiMesh& under) {
  UiMesh merged = under;
  const auto shift = static_cast<uint32_t>(under.vertices.size());
  merged.vertices.insert(merged.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
  for (uint32_t i : mesh.indices) merged.indices.push_back(i + shift);
  mesh = std::move(merged);
}

bool Shadow::AddMeshInputs(MeshInputs& in) const {
  const auto& kind = typeid(*this);
  if (kind != typeid(Shadow) && kind != typeid(Outline)) return false;
  // Both types share the same fields but build different meshes, so the kind itself is an input.
  in.Add(kind == typeid(Outline));
  in.Add(effectColor);
  in.Add(effectDistance);
  in.Add(useGraphicAlpha);
  return true;
}

void Shadow::ModifyMesh(UiMesh& mesh) const {
  if (!enabled()) return;
  // The copy is complete before Prepend starts to change the mesh.
  Prepend(mesh, Copy(mesh, effectDistance));
}

void Outline::ModifyMesh(UiMesh& mesh) const {
  if (!enabled()) return;
  const Vec2 d = effectDistance;
  // The four diagonal copies gather in a separate mesh, so each is made from the untouched graphic
  // and not from earlier copies. One quad of 4 vertices ends up as 20, with the original drawn
  // last.
  UiMesh under;
  for (const Vec2 o : {Vec2(d.x, d.y), Vec2(-d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, -d.y)})
    Prepend(under, Copy(mesh, o));
  Prepend(mesh, under);
}

}  // namespace eng
