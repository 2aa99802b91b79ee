/*
 * Turns small shape functions into white or grey textures and hands them out by name as cached
 * sprites. The built-in shapes are set up when the cache is first used. Get draws a picture the
 * first time its name is asked for, and passes names without a shape on to Sprite::Get. One mutex
 * guards the shared maps, while drawing and loading run outside it.
 */
#include "platform/ui/ui_sprites.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/ui/sprite_shapes.h"

namespace eng {

namespace {

using namespace sdf;  // the shapes the built-in pictures are made of

using Shape = DrawnSprite;

// Samples the shape at each pixel's centre, with the shorter side spanning -1..1 and the longer
// one proportionally more: 256 x 128 gives x from -2 to 2. Needs distance to be set and both sides
// above zero.
std::shared_ptr<Texture> Render(const std::string& name, const Shape& s) {
  auto t = std::make_shared<Texture>(s.width, s.height);
  t->name = name;
  t->wrapMode = WrapMode::Clamp;
  const float unit = 2.f / float(std::min(s.width, s.height));  // one pixel in shape units
  const float ax = float(s.width) / float(std::min(s.width, s.height));
  const float ay = float(s.height) / float(std::min(s.width, s.height));
  auto& px = t->mutablePixels();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const V2 p(((float(x) + 0.5f) / float(s.width) * 2.f - 1.f) * ax,
                 ((float(y) + 0.5f) / float(s.height) * 2.f - 1.f) * ay);
      const float d = s.distance(p);
      // Smooths the edge over one pixel: a centre right on the outline gets alpha 0.5, and one
      // half a pixel inside gets 1.
      const float alpha = s.distanceIsAlpha ? Clamp01(d) : Clamp01(d / unit + 0.5f);
      const float lum = s.shade ? Clamp01(s.shade(p)) : 1.f;
      const size_t i = (size_t(y) * size_t(s.width) + size_t(x)) * 4;
      const auto l = static_cast<uint8_t>(std::lround(lum * 255.f));
      px[i] = px[i + 1] = px[i + 2] = l;
      px[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255.f));
    }
  t->Apply();
  return t;
}

std::map<std::string, Shape> Shapes() {
  std::map<std::string, Shape> m;
  // Nine-sliced panels: corner radius 40 of 128 pixels.
  auto rounded = [](float radiusPx, int size) {
    Shape s;
    s.width = s.height = size;
    // Pixels to shape units: 40 of 128 becomes 0.625. The border adds 4 pixels so that the slices
    // cut clear of the curve.
    const float r = radiusPx / float(size) * 2.f;
    s.distance = [r](V2 p) { return Box(p, V2(0), V2(1), r); };
    s.border = Vec4(radiusPx + 4);
    return s;
  };
  m["ui/rounded"] = rounded(40, 128);
  m["ui/rounded_small"] = rounded(18, 64);
  {
    Shape s = rounded(40, 128);
    const float r = 40.f / 64.f;
    s.distance = [r](V2 p) {
      // Leaves a band 0.14 wide, about 9 pixels. The inner radius shrinks by the same amount,
      // which keeps the band even round the corners.
      return Cut(Box(p, V2(0), V2(1), r), Box(p, V2(0), V2(1 - 0.14f), r - 0.14f));
    };
    m["ui/outline"] = s;
  }
  {
    Shape s;
    s.width = 256;
    s.height = 128;
    s.distance = [](V2 p) { return Box(p, V2(0), V2(2, 1), 1.f); };
    // The ends have a radius of 64 pixels, but borders of 64 would use up the whole height of 128;
    // 62 leaves 4 rows to stretch.
    s.border = Vec4(62, 62, 62, 62);
    m["ui/pill"] = s;
  }
  {
    // A panel with a faint light rim and a top-to-bottom shade.
    Shape s = rounded(44, 128);
    const float r = 44.f / 64.f;
    s.shade = [r](V2 p) {
      const float rim = Box(p, V2(0), V2(1), r) < 0.06f ? 1.f : 0.93f + 0.07f * (p.y + 1.f) * 0.5f;
      return rim;
    };
    m["ui/panel"] = s;
  }
  {
    // A raised button: lighter top, darker lip along the bottom edge.
    Shape s = rounded(40, 128);
    const float r = 40.f / 64.f;
    s.shade = [r](V2 p) {
      // The body spans y from -0.82 to 1, so the lip is the lowest 0.18, about 11 pixels.
      const float body = Box(p, V2(0, 0.09f), V2(1, 0.91f), r);
      if (body < 0) return 0.62f;  // the lip
      const float t = (p.y + 0.82f) / 1.82f;
      float l = 0.86f + 0.14f * t;
      if (p.y > 0.55f && Box(p, V2(0, 0.09f), V2(1, 0.91f), r) > 0.05f)
        l = std::min(1.f, l + 0.06f);
      return l;
    };
    s.border = Vec4(44, 52, 44, 44);
    m["ui/button"] = s;
  }
  {
    Shape s;
    s.width = s.height = 128;
    s.distanceIsAlpha = true;
    s.distance = [](V2 p) {
      const float d = Box(p, V2(0), V2(0.55f), 0.35f);  // soft falloff around a box
      // Alpha is 1 inside the box and fades to 0 at 0.45 outside it, which is exactly the
      // picture's edge (0.55 + 0.45). Halfway out it is 0.25.
      return Clamp01((d + 0.45f) / 0.45f) * Clamp01((d + 0.45f) / 0.45f);
    };
    s.border = Vec4(60);
    m["ui/shadow"] = s;
  }
  {
    Shape s;
    s.width = s.height = 256;
    s.distance = [](V2 p) { return Circle(p, V2(0), 1.f); };
    m["ui/circle"] = s;
    s.distance = [](V2 p) { return Ring(p, V2(0), 0.86f, 0.26f); };
    m["ui/ring"] = s;
    s.distanceIsAlpha = true;
    s.distance = [](V2 p) {
      // Without the limit the square would rise again past the circle: a corner, at length 1.41,
      // would get about 0.17 instead of 0.
      const float r = std::min(1.f, glm::length(p));
      return (1.f - r) * (1.f - r);
    };
    m["ui/glow"] = s;
  }
  {
    Shape s;
    s.width = 8;
    s.height = 256;
    s.distanceIsAlpha = true;
    s.distance = [](V2 p) { return (p.y / 32.f + 1.f) * 0.5f; };  // opaque at the top
    m["ui/gradient"] = s;
    Shape w;
    w.width = w.height = 8;
    w.distanceIsAlpha = true;
    w.distance = [](V2) { return 1.f; };
    m["ui/white"] = w;
  }

  return m;
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, Shape> drawn = Shapes();  // the built-ins, then what modules add
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::map<std::string, bool> warned;
};
Cache& C() {
  static Cache c;
  return c;
}

}  // namespace

void UiSprites::Add(const std::string& name, DrawnSprite picture) {
  Cache& c = C();
  std::lock_guard lock(c.mutex);
  c.drawn[name] = std::move(picture);
  // Drops the old drawing so that the next Get makes the new one; sprites already handed out keep
  // the old picture.
  c.sprites.erase(name);
}

std::shared_ptr<Sprite> UiSprites::Get(const std::string& name) {
  Cache& c = C();
  std::optional<Shape> shape;
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.sprites.find(name); it != c.sprites.end()) return it->second;
    // Copied because it is drawn after the lock is released, when Add may replace the entry.
    if (auto it = c.drawn.find(name); it != c.drawn.end()) shape = it->second;
  }
  std::shared_ptr<Sprite> s;
  if (shape) {
    s = Sprite::Create(Render(name, *shape));
    s->border = shape->border;
    s->name = name;
  } else {
    s = Sprite::Get(name);
  }
  std::lock_guard lock(c.mutex);
  if (!s) {
    // Warns once per name. The failure itself is not cached, so a later Add of that name still
    // works.
    if (!c.warned[name]) Log::Warning("ui", "unknown sprite '", name, "'");
    c.warned[name] = true;
    return nullptr;
  }
  c.sprites[name] = s;
  return s;
}

std::vector<std::string> UiSprites::Names() {
  Cache& c = C();
  std::lock_guard lock(c.mutex);
  std::vector<std::string> out;
  for (auto& [n, s] : c.drawn) out.push_back(n);
  return out;
}

}  // namespace eng
