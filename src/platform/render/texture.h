#pragma once
// Pictures: RGBA8 pixels kept on the CPU and uploaded to the GPU when first drawn
// (or again after Apply()). Pixel rows are stored bottom row first, and texture
// coordinates run (0,0) bottom-left to (1,1) top-right. Pass RowOrder::TopDown when
// the data comes top row first (decoded images, baked font atlases).
//
// Sprites are rectangles of a texture with a pivot, as interface images and
// sprite renderers show them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng {

// An axis-aligned rectangle: x, y of the bottom-left corner, then its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vec2& p) const {
    return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax();
  }
  bool Overlaps(const Rect& o) const {
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  // The overlap of two rectangles (zero size when they do not meet).
  static Rect Intersect(const Rect& a, const Rect& b);
  static Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  bool operator==(const Rect&) const = default;
};

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };
enum class RowOrder { BottomUp, TopDown };
// Rgba8: four bytes a pixel. Alpha8: one byte of coverage a pixel, drawn as white
// with that alpha (font atlases: a quarter of the memory, the same look).
enum class PixelFormat { Rgba8, Alpha8 };

class Texture {
 public:
  Texture(int width, int height);
  // rgba holds width * height * 4 bytes (nullptr: transparent black).
  static std::shared_ptr<Texture> Create(int width, int height, const uint8_t* rgba,
                                         RowOrder order = RowOrder::BottomUp);
  // alpha holds width * height bytes (nullptr: transparent).
  static std::shared_ptr<Texture> CreateAlpha(int width, int height, const uint8_t* alpha,
                                              RowOrder order = RowOrder::BottomUp);
  // A PNG/JPEG file; nullptr (and a log message) when it cannot be read.
  static std::shared_ptr<Texture> LoadFromFile(const std::filesystem::path& file);
  // An encoded image in memory (decoded downloads); nullptr when it cannot be decoded.
  static std::shared_ptr<Texture> LoadFromMemory(const uint8_t* data, size_t size);
  // Resource textures: "builtin/white", "builtin/circle", "builtin/ring",
  // "builtin/soft" (a soft round particle), "builtin/rounded" (a rounded box for
  // panels), or an image file under assets/resources/ by path without extension.
  // Cached; nullptr when unknown.
  static std::shared_ptr<Texture> Get(const std::string& name);
  static std::shared_ptr<Texture> White();
  // Names starting with `prefix` are made by `make` the first time they are asked
  // for (pictures drawn by the program); a null answer is an unknown name.
  static void AddGenerator(std::string prefix,
                           std::function<std::shared_ptr<Texture>(const std::string& name)> make);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == PixelFormat::Alpha8 ? 1 : 4; }
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  bool mipmaps = false;

  // bytesPerPixel() bytes a pixel, bottom row first.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& mutablePixels() { return pixels_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // bytesPerPixel() bytes a pixel.
  void SetPixels(const uint8_t* rgba, RowOrder order = RowOrder::BottomUp);
  // Changes the size (pixels are cleared).
  void Resize(int width, int height);
  // Marks the pixels as changed so the GPU copy refreshes before the next draw.
  void Apply() { ++revision_; }
  uint32_t revision() const { return revision_; }
  // Writes the pixels as a PNG; false (and a log message) on failure.
  bool SavePng(const std::filesystem::path& file) const;

 private:
  int width_;
  int height_;
  PixelFormat format_ = PixelFormat::Rgba8;
  std::vector<uint8_t> pixels_;
  uint32_t revision_ = 1;
};

class Sprite {
 public:
  std::shared_ptr<Texture> texture;
  Rect rect;               // in texture pixels
  Vec2 pivot{0.5f, 0.5f};  // 0..1 within rect
  float pixelsPerUnit = 100.f;
  Vec4 border{0};  // nine-slice borders in pixels: left, bottom, right, top
  std::string name;

  // The whole texture (rect zero-sized) or a part of it.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                        Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f);
  // A sprite over a resource texture (see Texture::Get); cached; nullptr when unknown.
  static std::shared_ptr<Sprite> Get(const std::string& name);
  // Texture coordinates of rect.
  Rect uv() const;
  // Size in world units (rect / pixelsPerUnit).
  Vec2 worldSize() const;
};

}  // namespace eng
