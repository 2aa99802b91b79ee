#pragma once
// Layout groups place their children in a column, a row or a grid, and can size
// themselves to fit them (a scroll view's content). The UI system rebuilds a
// canvas's layout before presses are routed and before drawing whenever something
// it reads changed (HashLayoutInputs); call
// LayoutRebuilder::ForceRebuildLayoutImmediate after building a list in code to read
// positions at once.

#include <cstdint>
#include <cstring>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace eng {

class RectTransform;

// A hash over raw bytes, eight at a time: how the interface tells whether a layout's
// inputs changed (every step is one-to-one, so a single changed word always shows).
inline void HashLayoutBytes(uint64_t& h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, b += 8) {
    uint64_t w;
    std::memcpy(&w, b, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, b, n);
    h = (h ^ w ^ (uint64_t(n) << 56)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
}

// Overrides the size a layout gives a child, or keeps it out of the layout.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1.f;  // -1: the child's own size
  float preferredHeight = -1.f;
  float flexibleWidth = -1.f;
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Resize this element along the layout axis to hold its children.
  bool fitContent = false;

  virtual void Arrange() = 0;
  // Mixes the group's settings into h (the children are hashed on their own).
  virtual void HashLayoutInputs(uint64_t& h) const;

 protected:
  std::vector<RectTransform*> Children() const;
  static Vec2 ChildSize(RectTransform& child);
  // Places a child with its top-left corner at (x, y) from the group's top-left.
  void Place(RectTransform& child, float x, float y, const Vec2& size) const;
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  bool childControlWidth = false;  // stretch children to the group's width
  bool reverseArrangement = false;
  void Arrange() override;
  void HashLayoutInputs(uint64_t& h) const override;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  bool childControlHeight = false;
  bool reverseArrangement = false;
  void Arrange() override;
  void HashLayoutInputs(uint64_t& h) const override;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int constraintCount = 0;  // columns; 0: as many as fit
  void Arrange() override;
  void HashLayoutInputs(uint64_t& h) const override;
};

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  // Lays out one subtree: anchors applied, then groups arranged, parents first.
  static void LayoutSubtree(GameObject& root);
};

}  // namespace eng
