#pragma once
// A text label drawn with a TrueType font, laid out inside its rectangle: wrapped
// at word boundaries, aligned, with optional shrink-to-fit.
//
//   auto* t = label->AddComponent<eng::Text>();
//   t->SetText("Shots 3/5");
//   t->fontSize = 56;
//   t->fontStyle = eng::FontStyle::Bold;
//   t->alignment = eng::TextAnchor::MiddleCenter;
//
// Font sizes are in canvas units (the 1080 x 1920 reference), baked at the pixel
// size they appear at on screen. Texts do not take presses unless raycastTarget is
// switched on, so a caption never hides the course or the button under it.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace eng {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  std::string font;  // empty: DejaVu Sans in the chosen style
  int fontSize = 40;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }

  // The size the text wants on one line per paragraph, and the height it needs
  // wrapped at the present width (canvas units).
  float preferredWidth() const;
  float preferredHeight() const;
  // The font size used after best fit.
  int shownFontSize() const;
  // Lines as laid out at the present size (tests, layout).
  std::vector<std::string> Lines() const;

  std::shared_ptr<const Texture> mainTexture() const override;
  void PopulateMesh(UiMesh& out) const override;
  // The text's own mesh, while it fits what the text is now (false before it is
  // built again).
  bool AddMeshInputs(MeshInputs& in) const override;

 private:
  struct Layout;
  std::shared_ptr<Font> ResolveFont() const;
  void BuildMesh(UiMesh& out) const;
  float PixelScale() const;
  Layout Build(int size, float width, bool wrap) const;
  // The last mesh and what it was built from: texts are laid out again only when
  // something that shapes them changes.
  struct CacheKey {
    std::string text, font;
    int fontSize = 0, style = 0, alignment = 0, hWrap = 0, vWrap = 0, minSize = 0, maxSize = 0;
    bool bestFit = false;
    float lineSpacing = 0, pixelScale = 0;
    Rect rect;
    eng::Color color;
    bool operator==(const CacheKey&) const = default;
  };
  CacheKey Key() const;
  // Whether the cached mesh was made for what the text is now (Key() == *cachedKey_,
  // without building a key).
  bool CacheFits() const;
  mutable std::shared_ptr<const Texture> lastTexture_;
  mutable std::optional<CacheKey> cachedKey_;
  mutable UiMesh cachedMesh_;
  mutable int cachedSize_ = 0;
  mutable uint64_t meshBuilds_ = 0;  // counts the meshes built
};

}  // namespace eng
