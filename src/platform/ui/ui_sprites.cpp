#include "platform/ui/ui_sprites.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace eng {

namespace {

using V2 = Vec2;
constexpr float kPi = 3.14159265f;

// Signed distances, positive inside, in the picture's -1..1 square.
float Circle(V2 p, V2 c, float r) { return r - glm::length(p - c); }
float Box(V2 p, V2 c, V2 half, float radius = 0.f) {
  const V2 q = glm::abs(p - c) - half + V2(radius);
  const float outside = glm::length(glm::max(q, V2(0))) + std::min(std::max(q.x, q.y), 0.f);
  return -(outside - radius);
}
float Segment(V2 p, V2 a, V2 b, float r) {
  const V2 pa = p - a, ba = b - a;
  const float h = Clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f));
  return r - glm::length(pa - ba * h);
}
// Any simple polygon.
float Polygon(V2 p, const std::vector<V2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const V2 e = v[j] - v[i], w = p - v[i];
    const V2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return -s * std::sqrt(d);  // positive inside
}
float Union(float a, float b) { return std::max(a, b); }
float Cut(float a, float b) { return std::min(a, -b); }
float Ring(V2 p, V2 c, float r, float thickness) {
  return thickness * 0.5f - std::fabs(glm::length(p - c) - r);
}
// An arc of a ring from angle a0 to a1 (radians, counter-clockwise).
float Arc(V2 p, float r, float thickness, float a0, float a1) {
  float a = std::atan2(p.y, p.x);
  while (a < a0) a += 2 * kPi;
  if (a > a1) {
    const V2 e0(std::cos(a0) * r, std::sin(a0) * r), e1(std::cos(a1) * r, std::sin(a1) * r);
    return std::max(Circle(p, e0, thickness * 0.5f), Circle(p, e1, thickness * 0.5f));
  }
  return Ring(p, V2(0), r, thickness);
}
V2 Rot(V2 p, float a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)}; }

std::vector<V2> StarPoints(float outer, float inner, V2 c = V2(0)) {
  std::vector<V2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi / 2 + float(i) * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back(c + V2(std::cos(a), std::sin(a)) * r);
  }
  return pts;
}

struct Shape {
  int width = 128, height = 128;
  Vec4 border{0};
  // Distance (in -1..1 units of the shorter side) and brightness at a point.
  std::function<float(V2)> distance;
  std::function<float(V2)> shade;  // 0..1, default 1
  bool distanceIsAlpha = false;    // soft shapes: the function is the alpha itself
};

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
    s.distance = [r](V2 p) { return Cut(Box(p, V2(0), V2(1), r), Box(p, V2(0), V2(1 - 0.14f), r - 0.14f)); };
    m["ui/outline"] = s;
  }
  {
    Shape s;
    s.width = 256;
    s.height = 128;
    s.distance = [](V2 p) { return Box(p, V2(0), V2(2, 1), 1.f); };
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
      const float body = Box(p, V2(0, 0.09f), V2(1, 0.91f), r);
      if (body < 0) return 0.62f;  // the lip
      const float t = (p.y + 0.82f) / 1.82f;
      float l = 0.86f + 0.14f * t;
      if (p.y > 0.55f && Box(p, V2(0, 0.09f), V2(1, 0.91f), r) > 0.05f) l = std::min(1.f, l + 0.06f);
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

  // Icons, 128 x 128, centred with a margin.
  auto icon = [&](const char* name, std::function<float(V2)> d, std::function<float(V2)> shade = {}) {
    Shape s;
    s.distance = std::move(d);
    s.shade = std::move(shade);
    m[name] = s;
  };
  icon("icon/star", [](V2 p) { return Polygon(p, StarPoints(0.92f, 0.4f, V2(0, -0.06f))); });
  icon("icon/coin", [](V2 p) { return Circle(p, V2(0), 0.9f); },
       [](V2 p) {
         const float r = glm::length(p);
         if (r > 0.74f) return 0.78f;  // rim
         if (Polygon(p, StarPoints(0.48f, 0.21f, V2(0, -0.03f))) > 0) return 0.8f;
         return 1.f;
       });
  icon("icon/play", [](V2 p) { return Polygon(p, {{-0.5f, -0.75f}, {0.75f, 0.f}, {-0.5f, 0.75f}}) - 0.04f; });
  icon("icon/pause", [](V2 p) {
    return Union(Box(p, V2(-0.34f, 0), V2(0.17f, 0.7f), 0.08f), Box(p, V2(0.34f, 0), V2(0.17f, 0.7f), 0.08f));
  });
  icon("icon/home", [](V2 p) {
    const float roof = Polygon(p, {{-0.9f, 0.05f}, {0.f, 0.85f}, {0.9f, 0.05f}});
    const float body = Box(p, V2(0, -0.35f), V2(0.6f, 0.45f), 0.04f);
    const float door = Box(p, V2(0, -0.5f), V2(0.17f, 0.32f), 0.03f);
    return Cut(Union(roof, body), door);
  });
  icon("icon/restart", [](V2 p) {
    const float arc = Arc(p, 0.62f, 0.22f, kPi * 0.65f, kPi * 2.35f);
    const V2 tip = V2(std::cos(kPi * 0.65f), std::sin(kPi * 0.65f)) * 0.62f;
    const float head = Polygon(p, {tip + V2(-0.05f, 0.33f), tip + V2(0.36f, -0.02f), tip + V2(-0.05f, -0.36f)});
    return Union(arc, head);
  });
  icon("icon/settings", [](V2 p) {
    float d = Circle(p, V2(0), 0.62f);
    for (int i = 0; i < 8; ++i) {
      const V2 q = Rot(p, -float(i) * kPi / 4);
      d = Union(d, Box(q, V2(0, 0.7f), V2(0.15f, 0.2f), 0.05f));
    }
    return Cut(d, Circle(p, V2(0), 0.27f));
  });
  icon("icon/lock", [](V2 p) {
    const float body = Box(p, V2(0, -0.3f), V2(0.66f, 0.5f), 0.12f);
    const float shackle = Cut(Arc(p - V2(0, 0.2f), 0.4f, 0.17f, 0.f, kPi), Box(p, V2(0, -0.6f), V2(1, 0.6f)));
    const float legs = Union(Box(p, V2(-0.4f, 0.1f), V2(0.085f, 0.15f)), Box(p, V2(0.4f, 0.1f), V2(0.085f, 0.15f)));
    const float hole = Union(Circle(p, V2(0, -0.22f), 0.13f), Box(p, V2(0, -0.42f), V2(0.05f, 0.18f)));
    return Cut(Union(body, Union(shackle, legs)), hole);
  });
  icon("icon/check", [](V2 p) {
    return Union(Segment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.15f), Segment(p, {-0.18f, -0.45f}, {0.68f, 0.52f}, 0.15f));
  });
  icon("icon/close", [](V2 p) {
    return Union(Segment(p, {-0.58f, -0.58f}, {0.58f, 0.58f}, 0.15f), Segment(p, {-0.58f, 0.58f}, {0.58f, -0.58f}, 0.15f));
  });
  icon("icon/sound", [](V2 p) {
    const float body = Union(Box(p, V2(-0.6f, 0), V2(0.18f, 0.24f), 0.04f),
                             Polygon(p, {{-0.5f, -0.24f}, {-0.05f, -0.62f}, {-0.05f, 0.62f}, {-0.5f, 0.24f}}));
    const float w1 = Arc(p - V2(0.02f, 0), 0.3f, 0.12f, -kPi / 4, kPi / 4);
    const float w2 = Arc(p - V2(0.02f, 0), 0.62f, 0.12f, -kPi / 4, kPi / 4);
    return Union(body, Union(w1, w2));
  });
  icon("icon/music", [](V2 p) {
    const float heads = Union(Circle(Rot(p - V2(-0.42f, -0.55f), 0.4f) * V2(1, 1.35f), V2(0), 0.22f),
                              Circle(Rot(p - V2(0.48f, -0.38f), 0.4f) * V2(1, 1.35f), V2(0), 0.22f));
    const float stems = Union(Box(p, V2(-0.26f, 0.05f), V2(0.07f, 0.6f)), Box(p, V2(0.64f, 0.22f), V2(0.07f, 0.6f)));
    const float beam = Polygon(p, {{-0.33f, 0.5f}, {0.71f, 0.72f}, {0.71f, 0.92f}, {-0.33f, 0.7f}});
    return Union(heads, Union(stems, beam));
  });
  icon("icon/arrow_left", [](V2 p) {
    return Union(Segment(p, {0.3f, 0.62f}, {-0.32f, 0.f}, 0.16f), Segment(p, {-0.32f, 0.f}, {0.3f, -0.62f}, 0.16f));
  });
  icon("icon/arrow_right", [](V2 p) {
    return Union(Segment(p, {-0.3f, 0.62f}, {0.32f, 0.f}, 0.16f), Segment(p, {0.32f, 0.f}, {-0.3f, -0.62f}, 0.16f));
  });
  icon("icon/rewind", [](V2 p) {
    return Union(Polygon(p, {{0.02f, -0.6f}, {0.02f, 0.6f}, {-0.78f, 0.f}}) - 0.03f,
                 Polygon(p, {{0.8f, -0.6f}, {0.8f, 0.6f}, {0.f, 0.f}}) - 0.03f);
  });
  icon("icon/video", [](V2 p) {
    const float body = Box(p, V2(-0.18f, 0), V2(0.58f, 0.45f), 0.12f);
    const float lens = Polygon(p, {{0.42f, 0.f}, {0.88f, 0.38f}, {0.88f, -0.38f}});
    const float play = Polygon(p, {{-0.34f, -0.22f}, {-0.34f, 0.22f}, {0.02f, 0.f}});
    return Cut(Union(body, lens), play);
  });
  icon("icon/gift", [](V2 p) {
    const float box = Box(p, V2(0, -0.32f), V2(0.68f, 0.5f), 0.06f);
    const float lid = Box(p, V2(0, 0.3f), V2(0.8f, 0.15f), 0.05f);
    const float bows = Union(Circle(p, V2(-0.24f, 0.62f), 0.2f), Circle(p, V2(0.24f, 0.62f), 0.2f));
    // A gap between lid and box, and one down the middle for the ribbon's edges.
    const float gaps = Union(Box(p, V2(0, 0.09f), V2(1, 0.045f)),
                             Union(Box(p, V2(-0.14f, -0.3f), V2(0.03f, 0.5f)), Box(p, V2(0.14f, -0.3f), V2(0.03f, 0.5f))));
    return Cut(Union(Union(box, lid), bows), gaps);
  });
  icon("icon/flag", [](V2 p) {
    const float pole = Box(p, V2(-0.45f, -0.05f), V2(0.06f, 0.85f), 0.03f);
    const float cloth = Polygon(p, {{-0.42f, 0.8f}, {0.62f, 0.5f}, {-0.42f, 0.18f}});
    const float hole = Box(p, V2(-0.2f, -0.86f), V2(0.5f, 0.07f), 0.07f);
    return Union(Union(pole, cloth), hole);
  });
  icon("icon/ball", [](V2 p) { return Circle(p, V2(0), 0.86f); },
       [](V2 p) {
         // Dimples and a soft light from the top-left.
         float l = 0.8f + 0.2f * Clamp01(1.f - glm::length(p - V2(-0.35f, 0.35f)) * 0.9f);
         for (int i = -3; i <= 3; ++i)
           for (int j = -3; j <= 3; ++j) {
             const V2 c(float(i) * 0.27f + (j % 2 ? 0.135f : 0.f), float(j) * 0.24f);
             if (glm::length(p - c) < 0.075f && glm::length(c) < 0.78f) l -= 0.12f;
           }
         return l;
       });
  icon("icon/hand", [](V2 p) {
    float d = Box(p, V2(0.02f, -0.32f), V2(0.5f, 0.45f), 0.3f);
    const float xs[4] = {-0.36f, -0.12f, 0.12f, 0.36f};
    const float tops[4] = {0.45f, 0.7f, 0.72f, 0.55f};
    for (int i = 0; i < 4; ++i) d = Union(d, Segment(p, V2(xs[i], -0.2f), V2(xs[i], tops[i]), 0.1f));
    d = Union(d, Segment(p, V2(-0.45f, -0.35f), V2(-0.78f, 0.05f), 0.11f));
    return d;
  });
  icon("icon/trophy", [](V2 p) {
    const float cup = Union(Cut(Box(p, V2(0, 0.42f), V2(0.52f, 0.35f), 0.02f), Box(p, V2(0, 1.1f), V2(1, 0.33f))),
                            Circle(p, V2(0, 0.2f), 0.52f));
    const float cupCut = Cut(cup, Box(p, V2(0, 1.0f), V2(1, 0.22f)));
    const float handles = Union(Ring(p, V2(-0.55f, 0.35f), 0.22f, 0.1f), Ring(p, V2(0.55f, 0.35f), 0.22f, 0.1f));
    const float stem = Box(p, V2(0, -0.45f), V2(0.09f, 0.2f));
    const float base = Box(p, V2(0, -0.75f), V2(0.42f, 0.12f), 0.04f);
    return Union(Union(cupCut, handles), Union(stem, base));
  });
  return m;
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::map<std::string, bool> warned;
};
Cache& C() {
  static Cache c;
  return c;
}

}  // namespace

std::shared_ptr<Sprite> UiSprites::Get(const std::string& name) {
  Cache& c = C();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.sprites.find(name); it != c.sprites.end()) return it->second;
  }
  std::shared_ptr<Sprite> s;
  if (name.rfind("ui/", 0) == 0 || name.rfind("icon/", 0) == 0) {
    static const std::map<std::string, Shape> shapes = Shapes();
    auto it = shapes.find(name);
    if (it != shapes.end()) {
      s = Sprite::Create(Render(name, it->second));
      s->border = it->second.border;
      s->name = name;
    }
  } else {
    s = Sprite::Get(name);
  }
  std::lock_guard lock(c.mutex);
  if (!s) {
    if (!c.warned[name]) Log::Warning("ui", "unknown sprite '", name, "'");
    c.warned[name] = true;
    return nullptr;
  }
  c.sprites[name] = s;
  return s;
}

std::vector<std::string> UiSprites::Names() {
  std::vector<std::string> out;
  for (auto& [n, s] : Shapes()) out.push_back(n);
  return out;
}

}  // namespace eng
