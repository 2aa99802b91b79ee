/*
 * Holds pixel images, loads, generates and saves them, and cuts sprites out of them. Rows are
 * stored bottom first, so top-down sources are flipped on the way in and PNG files on the way out.
 * Texture::Get and Sprite::Get share one cache guarded by a single mutex; it is released while an
 * image is made, because making one can call Get again. A name is tried against the cache, then
 * the registered generators, then the built-in shapes or the image files.
 */
#include "platform/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace eng {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that merely touch count as not overlapping and give a zero-sized result.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return MinMax(x0, y0, x1, y1);
}

// Sizes below 1 become 1, so there is always a pixel to address. The zeroed bytes mean transparent
// black.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, const uint8_t* rgba,
                                         RowOrder order) {
  auto t = std::make_shared<Texture>(width, height);
  if (rgba) t->SetPixels(rgba, order);
  return t;
}

std::shared_ptr<Texture> Texture::CreateAlpha(int width, int height, const uint8_t* alpha,
                                              RowOrder order) {
  auto t = std::make_shared<Texture>(0, 0);
  // The format must be set before Resize, which allocates by bytes per pixel.
  t->format_ = PixelFormat::Alpha8;
  t->Resize(width, height);
  if (alpha) t->SetPixels(alpha, order);
  return t;
}

void Texture::SetPixels(const uint8_t* rgba, RowOrder order) {
  const size_t row = size_t(width_) * size_t(bytesPerPixel());
  for (int y = 0; y < height_; ++y) {
    // With 4 rows given top-down, stored row 0 comes from source row 3. The source must hold width
    // * height pixels in this texture's own format.
    const int src = order == RowOrder::BottomUp ? y : height_ - 1 - y;
    std::copy_n(rgba + row * size_t(src), row, pixels_.begin() + long(row * size_t(y)));
  }
  Apply();
}

void Texture::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // The old image is discarded, not rescaled.
  pixels_.assign(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0);
  Apply();
}

Color Texture::GetPixel(int x, int y) const {
  // Reads outside the image return the nearest edge pixel, whereas SetPixel ignores writes outside
  // it.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t at = size_t(y) * size_t(width_) + size_t(x);
  if (format_ == PixelFormat::Alpha8) return Color::Bytes(255, 255, 255, pixels_[at]);
  const uint8_t* p = &pixels_[at * 4];
  return Color::Bytes(p[0], p[1], p[2], p[3]);
}

// Does not call Apply itself; Procedural, for one, calls it once after its loop.
void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t at = size_t(y) * size_t(width_) + size_t(x);
  // Rounds to the nearest byte, so 0.5 is stored as 128.
  auto b = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
  if (format_ == PixelFormat::Alpha8) {
    pixels_[at] = b(c.a);
    return;
  }
  uint8_t* p = &pixels_[at * 4];
  p[0] = b(c.r);
  p[1] = b(c.g);
  p[2] = b(c.b);
  p[3] = b(c.a);
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const uint8_t* data, size_t size) {
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA output whatever the image contains; n merely reports the channels it
  // had.
  uint8_t* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
  if (!px) {
    Log::Warning("render", "image could not be decoded: ", stbi_failure_reason());
    return nullptr;
  }
  auto t = Create(w, h, px, RowOrder::TopDown);
  // Create has already copied the pixels, so the decoder's buffer can be released.
  stbi_image_free(px);
  return t;
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  uint8_t* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!px) {
    Log::Warning("render", "image '", file.string(),
                 "' could not be read: ", stbi_failure_reason());
    return nullptr;
  }
  auto t = Create(w, h, px, RowOrder::TopDown);
  t->name = file.stem().string();
  stbi_image_free(px);
  return t;
}

bool Texture::SavePng(const std::filesystem::path& file) const {
  if (format_ == PixelFormat::Alpha8) {
    // Saved as it is drawn: white with the coverage as alpha.
    auto rgba = std::make_shared<Texture>(width_, height_);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      uint8_t* p = &rgba->pixels_[i * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = pixels_[i];
    }
    return rgba->SavePng(file);
  }
  const int stride = width_ * 4;
  // PNG rows run top to bottom: start at the last row and step backwards.
  const uint8_t* last = pixels_.data() + size_t(stride) * size_t(height_ - 1);
  // The negative stride makes the writer walk backwards through memory from the top row.
  if (!stbi_write_png(file.string().c_str(), width_, height_, 4, last, -stride)) {
    Log::Error("render", "could not write PNG '", file.string(), "'");
    return false;
  }
  return true;
}

namespace {

using Shader = float (*)(float u, float v);  // coverage at (u, v) in -1..1

std::shared_ptr<Texture> Procedural(const std::string& name, int size, Shader coverage) {
  auto t = std::make_shared<Texture>(size, size);
  t->name = name;
  t->wrapMode = WrapMode::Clamp;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres: with 128 pixels, u runs from about -0.992 to 0.992, symmetric
      // about 0.
      const float u = (float(x) + 0.5f) / float(size) * 2.f - 1.f;
      const float v = (float(y) + 0.5f) / float(size) * 2.f - 1.f;
      t->SetPixel(x, y, Color(1, 1, 1, Clamp01(coverage(u, v))));
    }
  t->Apply();
  return t;
}

std::shared_ptr<Texture> MakeBuiltin(const std::string& name) {
  constexpr int kSize = 128;
  if (name == "builtin/white") {
    auto t = std::make_shared<Texture>(4, 4);
    t->wrapMode = WrapMode::Clamp;
    std::fill(t->mutablePixels().begin(), t->mutablePixels().end(), uint8_t(255));
    t->name = name;
    t->Apply();
    return t;
  }
  if (name == "builtin/circle")
    return Procedural(name, kSize, [](float u, float v) {
      // One pixel is 2 / kSize wide in these coordinates, so dividing by it turns distance from
      // the edge into coverage that fades over a single pixel. Procedural clamps the result to
      // 0..1.
      return (1.f - std::sqrt(u * u + v * v)) / (2.f / kSize);
    });
  if (name == "builtin/ring")
    return Procedural(name, kSize, [](float u, float v) {
      const float r = std::sqrt(u * u + v * v);
      // The nearer of the outer edge at 1 and the inner edge at 0.78 decides the coverage.
      return std::min((1.f - r), (r - 0.78f)) / (2.f / kSize);
    });
  if (name == "builtin/soft")
    return Procedural(name, 64, [](float u, float v) {
      // Held at 1 so the corners stay empty; past 1 the curve below would rise again.
      const float r = std::min(1.f, std::sqrt(u * u + v * v));
      return (1.f - r) * (1.f - r) * (1.f + 2.f * r);  // smooth falloff
    });
  if (name == "builtin/rounded")
    return Procedural(name, kSize, [](float u, float v) {
      // A square with corners rounded by a quarter of its size.
      const float k = 0.5f;
      // Distance past the inner square that ends at 0.5. Along a side just one of the two counts,
      // giving a straight edge; in a corner both do, giving the arc.
      const float qx = std::max(std::fabs(u) - (1.f - k), 0.f);
      const float qy = std::max(std::fabs(v) - (1.f - k), 0.f);
      return (k - std::sqrt(qx * qx + qy * qy)) / (2.f / kSize);
    });
  return nullptr;
}

// The mutex guards all three containers, so hold it for any access to them.
struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::vector<std::pair<std::string, std::function<std::shared_ptr<Texture>(const std::string&)>>>
      generators;
};
Cache& C() {
  // Built on the first call, so it can be used even while other global objects are still being
  // constructed.
  static Cache c;
  return c;
}

}  // namespace

std::shared_ptr<Texture> Texture::Get(const std::string& name) {
  {
    std::lock_guard lock(C().mutex);
    if (auto it = C().textures.find(name); it != C().textures.end()) return it->second;
  }
  std::function<std::shared_ptr<Texture>(const std::string&)> make;
  {
    std::lock_guard lock(C().mutex);
    // The loop does not stop at a match, so when several prefixes fit, the one registered last
    // wins. The function is copied so that it can run after the lock is released.
    for (auto& [prefix, fn] : C().generators)
      if (name.rfind(prefix, 0) == 0) make = fn;
  }
  std::shared_ptr<Texture> t;
  if (make) {
    t = make(name);  // outside the lock: a generator may ask for other textures
  } else if (name.rfind("builtin/", 0) == 0) {
    t = MakeBuiltin(name);
  } else {
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
      const auto file = Resources::root() / (name + ext);
      std::error_code ec;
      // The first extension that exists ends the search, even if that file then fails to decode.
      if (std::filesystem::exists(file, ec)) {
        t = LoadFromFile(file);
        break;
      }
    }
  }
  // Failures are not cached: a later call tries again, and warns again if it still finds nothing.
  if (!t) {
    Log::Warning("render", "unknown texture '", name, "'");
    return nullptr;
  }
  // The cache name replaces whatever the loader or generator set, such as the bare file stem.
  t->name = name;
  std::lock_guard lock(C().mutex);
  C().textures[name] = t;
  return t;
}

void Texture::AddGenerator(std::string prefix,
                           std::function<std::shared_ptr<Texture>(const std::string&)> make) {
  std::lock_guard lock(C().mutex);
  for (auto& [p, fn] : C().generators)
    if (p == prefix) {
      // Registering a prefix again replaces its function but keeps its place in the order.
      // Textures already cached stay as they are.
      fn = std::move(make);
      return;
    }
  C().generators.emplace_back(std::move(prefix), std::move(make));
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = Get("builtin/white");
  return white;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // An empty rectangle stands for the whole texture.
  if (texture && (rect.width <= 0 || rect.height <= 0))
    rect = {0, 0, float(texture->width()), float(texture->height())};
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
  if (s->texture) s->name = s->texture->name;
  return s;
}

std::shared_ptr<Sprite> Sprite::Get(const std::string& name) {
  {
    std::lock_guard lock(C().mutex);
    if (auto it = C().sprites.find(name); it != C().sprites.end()) return it->second;
  }
  // Called without the lock, since Texture::Get takes the same non-recursive mutex.
  auto tex = Texture::Get(name);
  if (!tex) return nullptr;
  auto s = Create(tex);
  s->name = name;
  // The corner radius of that image is a quarter of its 128 pixels, so 32 covers the rounded part
  // on each side.
  if (name == "builtin/rounded") s->border = Vec4(32);
  std::lock_guard lock(C().mutex);
  C().sprites[name] = s;
  return s;
}

Rect Sprite::uv() const {
  if (!texture) return {0, 0, 1, 1};
  const float w = float(texture->width()), h = float(texture->height());
  // A rectangle at (32, 0) of 32 by 64 pixels in a 128 by 64 texture gives (0.25, 0, 0.25, 1).
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// At 100 pixels per unit, a rectangle 200 pixels wide is 2 units wide before the object's scale.
Vec2 Sprite::worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

}  // namespace eng
