/*
 * Lays out a UTF-8 string in a rectangle and turns it into textured quads, one for each visible
 * glyph. Build wraps and measures the text at a given size; shownFontSize calls it repeatedly to
 * find the best fit, and BuildMesh places the resulting lines by alignment. PopulateMesh caches
 * the mesh under a key of the settings, rectangle and canvas scale, so unchanged text is merely
 * copied out. The const methods update this cache, and BuildMesh also leaves behind the texture
 * that mainTexture returns.
 */
#include "platform/ui/text.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng {

namespace {

// Runs as a side effect of static initialisation, above the registration so that the names are
// there before the fields that use these enums are registered.
const bool kNames = [] {
  using A = TextAnchor;
  EnumNames<A>::names = {{A::UpperLeft, "UpperLeft"},       {A::UpperCenter, "UpperCenter"},
                         {A::UpperRight, "UpperRight"},     {A::MiddleLeft, "MiddleLeft"},
                         {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
                         {A::LowerLeft, "LowerLeft"},       {A::LowerCenter, "LowerCenter"},
                         {A::LowerRight, "LowerRight"}};
  EnumNames<FontStyle>::names = {{FontStyle::Normal, "Normal"},
                                 {FontStyle::Bold, "Bold"},
                                 {FontStyle::Italic, "Italic"},
                                 {FontStyle::BoldItalic, "BoldItalic"}};
  EnumNames<HorizontalWrapMode>::names = {{HorizontalWrapMode::Wrap, "Wrap"},
                                          {HorizontalWrapMode::Overflow, "Overflow"}};
  EnumNames<VerticalWrapMode>::names = {{VerticalWrapMode::Truncate, "Truncate"},
                                        {VerticalWrapMode::Overflow, "Overflow"}};
  return true;
}();

TypeRegistration<Text> reg("Text", [](auto& t) {
  (void)kNames;
  t.template Base<Graphic>();
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("fontStyle", &Text::fontStyle);
  t.Field("alignment", &Text::alignment);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("horizontalOverflow", &Text::horizontalOverflow);
  t.Field("verticalOverflow", &Text::verticalOverflow);
  t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
  t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
});

}  // namespace

struct Text::Layout {
  struct Line {
    std::vector<uint32_t> chars;
    float width = 0;  // canvas units
  };
  std::vector<Line> lines;
  // Not owned. Null when Build had no font or no positive size, which BuildMesh checks before
  // drawing.
  const Font::Atlas* atlas = nullptr;
  float unit = 1.f;        // canvas units per atlas pixel
  float lineHeight = 0.f;  // canvas units
  float ascent = 0.f;
  float width = 0.f;
  float height = 0.f;
};

// The named font wins when it can be found, and the style is then not consulted. Otherwise italic
// styles try an oblique face, and the default font, bold or regular, is the last resort.
std::shared_ptr<Font> Text::ResolveFont() const {
  const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
  const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
  if (!font.empty()) {
    if (auto f = Font::Get(font)) return f;
  }
  if (italic) {
    if (auto f = Font::Get(bold ? "DejaVuSans-BoldOblique" : "DejaVuSans-Oblique")) return f;
  }
  return Font::Default(bold);
}

float Text::PixelScale() const {
  Canvas* c = rectTransform().canvas();
  return c ? c->scaleFactor() : 1.f;
}

// Splits the text into measured lines at one font size, in canvas units. It does not touch the
// cache, so it can be called for trial sizes.
Text::Layout Text::Build(int size, float width, bool wrap) const {
  Layout L;
  auto f = ResolveFont();
  if (!f || size <= 0) return L;
  // Glyphs are baked at their size on screen, to stay sharp when the canvas is scaled.
  const float px = float(size) * PixelScale();
  const Font::Atlas& atlas = f->AtlasFor(px);
  L.atlas = &atlas;
  // Divides by the size the atlas really has, which brings its pixels back to canvas units: size
  // 20 with an atlas of 40 pixels gives 0.5.
  L.unit = float(size) / float(atlas.pixelSize);
  L.ascent = atlas.ascent * L.unit;
  L.lineHeight = (atlas.ascent - atlas.descent + atlas.lineGap) * L.unit * lineSpacing;

  auto advance = [&](uint32_t prev, uint32_t cp) {
    auto it = atlas.glyphs.find(cp);
    // Characters the font lacks are measured as U+FFFD, the replacement character, just as
    // BuildMesh draws them.
    if (it == atlas.glyphs.end()) it = atlas.glyphs.find(0xFFFD);
    float a = it != atlas.glyphs.end() ? it->second.advance : 0.f;
    // Kerning depends on the pair, so the first character of a line, with prev at 0, gets none.
    if (prev) a += f->Kerning(atlas, prev, cp);
    return a * L.unit;
  };
  auto measure = [&](const std::vector<uint32_t>& chars) {
    float w = 0;
    uint32_t prev = 0;
    for (uint32_t c : chars) {
      w += advance(prev, c);
      prev = c;
    }
    return w;
  };

  const std::vector<uint32_t> all = DecodeUtf8(text);
  // Starts with one paragraph, so empty text still yields one empty line with a height.
  std::vector<std::vector<uint32_t>> paragraphs(1);
  for (uint32_t c : all) {
    // Carriage returns are dropped, so Windows line ends break once, and a tab counts as a single
    // space.
    if (c == '\n')
      paragraphs.emplace_back();
    else if (c != '\r')
      paragraphs.back().push_back(c == '\t' ? ' ' : c);
  }
  for (auto& para : paragraphs) {
    if (!wrap) {
      L.lines.push_back({para, measure(para)});
      continue;
    }
    // Greedy word wrap; a word wider than the line is broken between characters.
    std::vector<uint32_t> line;
    size_t i = 0;
    bool any = false;
    while (i < para.size()) {
      size_t j = i;
      while (j < para.size() && para[j] != ' ') ++j;
      std::vector<uint32_t> word(para.begin() + long(i), para.begin() + long(j));
      std::vector<uint32_t> candidate = line;
      // Words are rejoined with one space, so when wrapping, runs of spaces collapse and those at
      // either end of a paragraph vanish.
      if (!candidate.empty()) candidate.push_back(' ');
      candidate.insert(candidate.end(), word.begin(), word.end());
      // The 0.01 tolerance keeps rounding errors from wrapping a line that fits exactly. An empty
      // line takes the word whatever its width, or the loop would emit empty lines.
      if (measure(candidate) <= width + 0.01f || line.empty()) {
        if (line.empty() && measure(word) > width + 0.01f) {
          // Break the long word.
          std::vector<uint32_t> piece;
          for (uint32_t c : word) {
            piece.push_back(c);
            // With a width of 10 and characters 4 wide, the third makes 12, so two are emitted and
            // the third starts the next piece. The size test keeps at least one character per
            // line, however narrow the rectangle.
            if (measure(piece) > width + 0.01f && piece.size() > 1) {
              piece.pop_back();
              L.lines.push_back({piece, measure(piece)});
              piece = {c};
            }
          }
          line = piece;
        } else {
          line = std::move(candidate);
        }
      } else {
        L.lines.push_back({line, measure(line)});
        line = word;
      }
      any = true;
      i = j;
      while (i < para.size() && para[i] == ' ') ++i;
    }
    // A paragraph without characters still adds a line, which keeps blank lines in the text
    // visible as gaps.
    if (!any || !line.empty()) L.lines.push_back({line, measure(line)});
  }
  for (auto& l : L.lines) L.width = std::max(L.width, l.width);
  const float natural = (atlas.ascent - atlas.descent) * L.unit;
  L.height = L.lines.empty() ? 0.f : natural + L.lineHeight * float(L.lines.size() - 1);
  return L;
}

// Whatever affects the mesh must be both stored here and compared in CacheFits, or a change to it
// would go on showing the old mesh.
Text::CacheKey Text::Key() const {
  CacheKey k;
  k.text = text;
  k.font = font;
  k.fontSize = fontSize;
  k.style = int(fontStyle);
  k.alignment = int(alignment);
  k.hWrap = int(horizontalOverflow);
  k.vWrap = int(verticalOverflow);
  k.minSize = resizeTextMinSize;
  k.maxSize = resizeTextMaxSize;
  k.bestFit = resizeTextForBestFit;
  k.lineSpacing = lineSpacing;
  k.pixelScale = PixelScale();
  k.rect = rectTransform().rect();
  k.color = color;
  return k;
}

// The strings come last, so they are compared only when the cheaper fields already match.
bool Text::CacheFits() const {
  if (!cachedKey_) return false;
  const CacheKey& k = *cachedKey_;
  return k.fontSize == fontSize && k.style == int(fontStyle) && k.alignment == int(alignment) &&
         k.hWrap == int(horizontalOverflow) && k.vWrap == int(verticalOverflow) &&
         k.minSize == resizeTextMinSize && k.maxSize == resizeTextMaxSize &&
         k.bestFit == resizeTextForBestFit && k.lineSpacing == lineSpacing &&
         k.pixelScale == PixelScale() && k.rect == rectTransform().rect() && k.color == color &&
         k.text == text && k.font == font;
}

int Text::shownFontSize() const {
  if (!resizeTextForBestFit) return fontSize;
  // The size was found when the mesh was built, so the search is skipped while the key still
  // matches.
  if (CacheFits()) return cachedSize_;
  const Rect r = rectTransform().rect();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
  // The largest size that fits, by halving.
  while (lo < hi) {
    // Rounded up so that the range always shrinks: with 24 and 25 left, rounding down would try
    // 24, keep it and never end. From 10 to 40 the first try is 25. If no size fits, the smallest
    // is returned.
    const int mid = (lo + hi + 1) / 2;
    Layout L = Build(mid, r.width, wrap);
    // With wrapping on, only the height decides; without it the longest line must fit the width
    // too.
    const bool fits = L.height <= r.height + 0.01f && (wrap || L.width <= r.width + 0.01f);
    if (fits)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// The longest line at the set fontSize, not the best-fit one. Wrapping is off, so the huge width
// has no effect.
float Text::preferredWidth() const { return Build(fontSize, 1e9f, false).width; }

float Text::preferredHeight() const {
  const Rect r = rectTransform().rect();
  return Build(shownFontSize(), r.width, horizontalOverflow == HorizontalWrapMode::Wrap).height;
}

// Returns the lines as wrapped at the size shown, including those that BuildMesh leaves out when
// truncating.
std::vector<std::string> Text::Lines() const {
  const Rect r = rectTransform().rect();
  Layout L = Build(shownFontSize(), r.width, horizontalOverflow == HorizontalWrapMode::Wrap);
  std::vector<std::string> out;
  for (auto& l : L.lines) {
    std::string s;
    for (uint32_t c : l.chars) {
      if (c < 0x80)
        s += char(c);
      else if (c < 0x800) {
        // Encodes back to UTF-8, six bits to each continuation byte: U+00E9 becomes C3 A9.
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
      } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
      }
    }
    out.push_back(s);
  }
  return out;
}

std::shared_ptr<const Texture> Text::mainTexture() const {
  // The texture the last mesh was built from, so its coordinates and the texture belong together.
  if (lastTexture_) return lastTexture_;
  // The atlas of the size shown; baked here if the mesh has not been built yet.
  auto f = ResolveFont();
  if (!f) return nullptr;
  return f->AtlasFor(float(shownFontSize()) * PixelScale()).texture;
}

void Text::PopulateMesh(UiMesh& out) const {
  if (CacheFits()) {
    out.vertices.insert(out.vertices.end(), cachedMesh_.vertices.begin(),
                        cachedMesh_.vertices.end());
    // The indices count from the text's own first vertex, so they are shifted past what was there:
    // 12 vertices after adding 4 give a base of 8.
    const auto base = static_cast<uint32_t>(out.vertices.size() - cachedMesh_.vertices.size());
    for (uint32_t i : cachedMesh_.indices) out.indices.push_back(base + i);
    return;
  }
  CacheKey key = Key();
  cachedKey_.reset();
  UiMesh mesh;
  BuildMesh(mesh);
  // Has to come before the new key is stored; with a matching key shownFontSize would return the
  // old cachedSize_.
  cachedSize_ = shownFontSize();
  cachedMesh_ = mesh;
  cachedKey_ = std::move(key);
  ++meshBuilds_;
  const auto base = static_cast<uint32_t>(out.vertices.size());
  out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
  for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
}

// Lets one build counter stand for the whole mesh, which holds only while the cache matches.
// Subclasses are refused because they may draw things the counter does not follow.
bool Text::AddMeshInputs(MeshInputs& in) const {
  if (typeid(*this) != typeid(Text) || !CacheFits()) return false;
  in.Add(meshBuilds_);
  return true;
}

void Text::BuildMesh(UiMesh& out) const {
  lastTexture_ = nullptr;
  if (text.empty()) return;
  const Rect r = rectTransform().rect();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  const int size = shownFontSize();
  Layout L = Build(size, r.width, wrap);
  if (!L.atlas) return;
  lastTexture_ = L.atlas->texture;
  auto f = ResolveFont();

  const int a = int(alignment);
  // Relies on the anchors being numbered row by row from 0: 5 gives column 2 and row 1, which is
  // middle right.
  const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Lines that do not fit the height are dropped when truncating.
  size_t shown = L.lines.size();
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // Taking the line steps off the total leaves the height of one line. With 20, a step of 24 and
    // a rectangle 50 high, three lines need 68 and two need 44, so two are shown. The first line
    // stays even if it is too tall.
    const float natural = L.height - L.lineHeight * float(std::max<size_t>(1, L.lines.size()) - 1);
    while (shown > 1 && natural + L.lineHeight * float(shown - 1) > r.height + 0.01f) --shown;
  }
  // The height of the lines kept, so middle and lower alignment place what is drawn and not what
  // was dropped.
  const float blockHeight =
      shown == 0 ? 0.f : (L.height - L.lineHeight * float(L.lines.size() - shown));
  float top = row == 0   ? r.yMax()
              : row == 1 ? r.center().y + blockHeight * 0.5f
                         : r.y + blockHeight;
  for (size_t li = 0; li < shown; ++li) {
    const auto& line = L.lines[li];
    // The y axis points up, so lines go downwards by subtraction: top 100, ascent 16 and step 24
    // give baselines at 84 and 60.
    const float baseline = top - L.ascent - L.lineHeight * float(li);
    float x = col == 0 ? r.x : col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
    uint32_t prev = 0;
    for (uint32_t cp : line.chars) {
      auto it = L.atlas->glyphs.find(cp);
      if (it == L.atlas->glyphs.end()) it = L.atlas->glyphs.find(0xFFFD);
      if (it == L.atlas->glyphs.end()) continue;
      // Kerning and advance must add up as in Build's measuring, or centred and right-aligned
      // lines would be off.
      if (prev) x += f->Kerning(*L.atlas, prev, cp) * L.unit;
      const Font::Glyph& g = it->second;
      // Spaces and glyphs without an outline add no quad but still move x on.
      if (cp != ' ' && g.max.x > g.min.x) {
        const Vec2 mn(x + g.min.x * L.unit, baseline + g.min.y * L.unit);
        const Vec2 mx(mn.x + (g.max.x - g.min.x) * L.unit, mn.y + (g.max.y - g.min.y) * L.unit);
        out.AddQuad(mn, mx, g.uv, color);
      }
      x += g.advance * L.unit;
      prev = cp;
    }
  }
}

}  // namespace eng
