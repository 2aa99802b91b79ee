#pragma once
// TrueType fonts baked into glyph atlases, one atlas per pixel size in use. The
// game's fonts are DejaVu Sans (regular and bold) from the system's font folder;
// other .ttf files can be named by path or placed under assets/fonts/.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

class Font {
 public:
  struct Glyph {
    Vec2 min{0}, max{0};  // quad from the pen position, pixels, y up
    Rect uv;
    float advance = 0.f;
  };
  struct Atlas {
    int pixelSize = 0;  // pixels per em
    std::shared_ptr<Texture> texture;
    std::unordered_map<uint32_t, Glyph> glyphs;
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
  };

  // "DejaVuSans", "DejaVuSans-Bold", a file name in the font folders, or a path.
  // Cached; nullptr (logged once) when the file cannot be read.
  static std::shared_ptr<Font> Get(std::string_view name);
  // DejaVu Sans, regular or bold.
  static std::shared_ptr<Font> Default(bool bold = false);

  const std::string& name() const { return name_; }
  // The atlas for a size (rounded to the sizes kept), baked on first use.
  const Atlas& AtlasFor(float pixelSize);
  // Extra advance between two characters, in pixels at the atlas's size.
  float Kerning(const Atlas& atlas, uint32_t left, uint32_t right) const;

  ~Font();

 private:
  Font() = default;
  bool Load(const std::string& file);
  std::string name_;
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::unordered_map<int, std::unique_ptr<Atlas>> atlases_;
};

// Decodes UTF-8, replacing broken sequences with U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace eng
