/*
 * Finds TrueType files by name, keeps the loaded fonts in a shared cache, and bakes glyph atlases
 * with stb_truetype when a size is first asked for. Get resolves and loads a font; AtlasFor then
 * rounds the requested size, packs three character ranges into one alpha texture and records each
 * glyph's quad, texture rectangle and advance. Kerning is read from the font itself at the atlas's
 * size. DecodeUtf8 yields code points of the kind that key the glyph table.
 */
#include "platform/ui/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace eng {

// Defined here so that the stb types stay out of the header. The stb structure points into data_,
// so those bytes must stay in place and unchanged for as long as the font is used.
struct Font::Info {
  stbtt_fontinfo font;
};

namespace {

constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

// Characters every atlas holds: Latin-1 plus the symbols the game's texts use.
const std::vector<int>& ExtraCodepoints() {
  static const std::vector<int> extra = {
      0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
      0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x2717, 0x25B6, 0x25C0, 0x266A, 0x221E, 0xFFFD};
  return extra;
}

// Rounds up in coarser steps as sizes grow, which limits how many atlases are baked: 20.3 gives
// 20, 33 gives 34, and 65 to 72 all give 72. Sizes outside 6 to 160 are clamped first.
int Bucket(float pixelSize) {
  int p = int(std::lround(std::clamp(pixelSize, 6.f, 160.f)));
  if (p > 64) return (p + 7) / 8 * 8;
  if (p > 32) return (p + 1) / 2 * 2;
  return p;
}

// The transparent comparator lets a string_view be looked up without building a string. Names that
// failed are remembered, so they are neither searched for on disk nor logged again.
struct FontCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
  std::map<std::string, bool, std::less<>> failed;
};
FontCache& Cache() {
  static FontCache c;
  return c;
}

std::string FindFontFile(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string n(name);
  std::vector<fs::path> candidates;
  if (n.find('/') != std::string::npos) candidates.push_back(n);
  const std::string file = n.size() > 4 && n.substr(n.size() - 4) == ".ttf" ? n : n + ".ttf";
  candidates.push_back(Resources::root().parent_path() / "fonts" / file);
  candidates.push_back(Resources::root() / "fonts" / file);
  candidates.push_back(fs::path(kSystemFonts) / file);
  // The first existing candidate wins, so a font shipped with the game hides a system font of the
  // same name. With the error code, a path that cannot be examined counts as absent instead of
  // throwing.
  for (auto& c : candidates)
    if (fs::exists(c, ec)) return c.string();
  return {};
}

}  // namespace

// Must be defined after Info, because destroying the unique_ptr needs the complete type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Get(std::string_view name) {
  FontCache& cache = Cache();
  // Held through the load as well, so two threads asking for the same new name do not both read
  // the file.
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.fonts.find(name); it != cache.fonts.end()) return it->second;
  if (cache.failed.count(name)) return nullptr;
  const std::string file = FindFontFile(name);
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<Font> f(new Font());
  f->name_ = std::string(name);
  if (file.empty() || !f->Load(file)) {
    Log::Error("ui", "cannot load the font '", name, "'", file.empty() ? " (no such file)" : "");
    cache.failed[std::string(name)] = true;
    return nullptr;
  }
  cache.fonts[std::string(name)] = f;
  return f;
}

std::shared_ptr<Font> Font::Default(bool bold) {
  return Get(bold ? "DejaVuSans-Bold" : "DejaVuSans");
}

bool Font::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.empty()) return false;
  info_ = std::make_unique<Info>();
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info_->font, data_.data(), offset)) {
    info_.reset();
    return false;
  }
  return true;
}

// Needs a loaded font, as info_ is used unchecked. The returned reference survives later calls:
// the map holds pointers, so a rehash does not move the atlases.
const Font::Atlas& Font::AtlasFor(float pixelSize) {
  const int size = Bucket(pixelSize);
  if (auto it = atlases_.find(size); it != atlases_.end()) return *it->second;
  auto atlas = std::make_unique<Atlas>();
  atlas->pixelSize = size;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, float(size));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
  atlas->ascent = float(asc) * scale;
  atlas->descent = float(desc) * scale;
  atlas->lineGap = float(gap) * scale;

  // Small sizes are baked at twice the resolution across, for smoother edges.
  const unsigned over = size <= 36 ? 2 : 1;
  // A copy, because the stb range takes a pointer to non-const code points.
  std::vector<int> extra = ExtraCodepoints();
  // 95 characters cover 32 to 126 and 96 cover 160 to 255; the control codes between them are left
  // out.
  std::vector<stbtt_packedchar> ascii(95), latin(96), more(extra.size());
  stbtt_pack_range ranges[3] = {};
  // STBTT_POINT_SIZE makes stb treat the size as pixels per em, matching the scale used for the
  // ascent and the kerning. A plain number would mean the height from ascent to descent.
  ranges[0].font_size = STBTT_POINT_SIZE(float(size));
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[0].chardata_for_range = ascii.data();
  ranges[1].font_size = STBTT_POINT_SIZE(float(size));
  ranges[1].first_unicode_codepoint_in_range = 160;
  ranges[1].num_chars = 96;
  ranges[1].chardata_for_range = latin.data();
  ranges[2].font_size = STBTT_POINT_SIZE(float(size));
  ranges[2].array_of_unicode_codepoints = extra.data();
  ranges[2].num_chars = int(extra.size());
  ranges[2].chardata_for_range = more.data();

  int w = 256, h = 256;
  std::vector<unsigned char> alpha;
  bool packed = false;
  while (!packed && w <= 4096) {
    alpha.assign(size_t(w) * size_t(h), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), w, h, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pc, over, 1);
    packed = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, 3) != 0;
    stbtt_PackEnd(&pc);
    // Doubles the width, then the height, in turn: 256x256, 512x256, 512x512 and so on.
    if (!packed) (w == h ? w : h) *= 2;
  }
  if (!packed) Log::Error("ui", "font '", name_, "' did not fit an atlas at ", size, " px");

  atlas->texture = Texture::CreateAlpha(w, h, alpha.data(), RowOrder::TopDown);
  atlas->texture->name = name_ + " " + std::to_string(size) + "px";

  auto add = [&](uint32_t cp, const stbtt_packedchar& c) {
    Glyph g;
    // stb measures y downwards from the baseline, so the signs flip and top and bottom swap. A
    // glyph from 12 above to 3 below has yoff -12 and yoff2 3, giving min.y -3 and max.y 12.
    g.min = {c.xoff, -c.yoff2};
    g.max = {c.xoff2, -c.yoff};
    // Rows are packed from the top while v grows upwards: rows 0 to 16 of a 256-pixel atlas become
    // v 0.9375 to 1.
    g.uv = Rect::MinMax(float(c.x0) / float(w), 1.f - float(c.y1) / float(h),
                        float(c.x1) / float(w), 1.f - float(c.y0) / float(h));
    g.advance = c.xadvance;
    atlas->glyphs[cp] = g;
  };
  for (int i = 0; i < 95; ++i) add(uint32_t(32 + i), ascii[size_t(i)]);
  for (int i = 0; i < 96; ++i) add(uint32_t(160 + i), latin[size_t(i)]);
  for (size_t i = 0; i < extra.size(); ++i) add(uint32_t(extra[i]), more[i]);
  auto& slot = atlases_[size];
  slot = std::move(atlas);
  return *slot;
}

float Font::Kerning(const Atlas& atlas, uint32_t left, uint32_t right) const {
  if (!info_) return 0.f;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, float(atlas.pixelSize));
  return float(stbtt_GetCodepointKernAdvance(&info_->font, int(left), int(right))) * scale;
}

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence, such
    // as a stray continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
      // sign.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

}  // namespace eng
