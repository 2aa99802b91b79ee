/*
 * Arranges the children of column, row and grid groups and can resize a group to fit them.
 * LayoutSubtree works from parents to children: it applies an element's anchors, runs its enabled
 * groups, then descends, so a nested element reads the size its parent's group has just given it.
 * Each Arrange collects the eligible children, works out the space they need and positions them
 * through Place, in coordinates that grow right and down from the group's top-left corner. The
 * HashLayoutInputs methods mix in the settings Arrange reads, so a setting added to one belongs in
 * the other too.
 */
#include "platform/ui/layout.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng {

// Padding in templates: [left, right, top, bottom].
template <>
struct FieldCodec<Padding> {
  static constexpr bool kIsReference = false;
  static Json Write(const Padding& p, const RefContext*) {
    return Json::array({p.left, p.right, p.top, p.bottom});
  }
  static void Read(const Json& j, Padding& p, const RefContext*) {
    if (!j.is_array() || j.size() != 4) throw FieldError("expected [left, right, top, bottom]", j);
    // The four conversions finish before p is assigned, so if one of them throws, p keeps its old
    // values.
    p = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  }
};

namespace {

// LayoutGroup is abstract and has no registration of its own here, so each concrete group calls
// this to expose the shared settings under the same names.
template <class T>
void GroupFields(TypeBuilder<T>& t) {
  t.Field("padding", &LayoutGroup::padding);
  t.Field("childAlignment", &LayoutGroup::childAlignment);
  t.Field("fitContent", &LayoutGroup::fitContent);
}

TypeRegistration<LayoutElement> regElement("LayoutElement", [](auto& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
  t.Field("preferredWidth", &LayoutElement::preferredWidth);
  t.Field("preferredHeight", &LayoutElement::preferredHeight);
});
TypeRegistration<VerticalLayoutGroup> regV("VerticalLayoutGroup", [](auto& t) {
  GroupFields(t);
  t.Field("spacing", &VerticalLayoutGroup::spacing);
  t.Field("childControlWidth", &VerticalLayoutGroup::childControlWidth);
  t.Field("reverseArrangement", &VerticalLayoutGroup::reverseArrangement);
});
TypeRegistration<HorizontalLayoutGroup> regH("HorizontalLayoutGroup", [](auto& t) {
  GroupFields(t);
  t.Field("spacing", &HorizontalLayoutGroup::spacing);
  t.Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
  t.Field("reverseArrangement", &HorizontalLayoutGroup::reverseArrangement);
});
TypeRegistration<GridLayoutGroup> regG("GridLayoutGroup", [](auto& t) {
  GroupFields(t);
  t.Field("cellSize", &GridLayoutGroup::cellSize);
  t.Field("spacing", &GridLayoutGroup::spacing);
  t.Field("constraintCount", &GridLayoutGroup::constraintCount);
});

// Relies on TextAnchor counting row by row from the upper left, three to a row. Value 5 gives 5 %
// 3 = 2, so 1.0 (right), and 5 / 3 = 1, so 0.5 (middle). Reordering the enum would shift aligned
// children.
float AlignFactor(TextAnchor a, bool horizontal) {
  const int i = int(a);
  return horizontal ? float(i % 3) * 0.5f : float(i / 3) * 0.5f;  // 0 left/top .. 1 right/bottom
}

}  // namespace

// Keeps the transform's child order, which becomes the order on screen. A disabled LayoutElement
// has no say, so its ignoreLayout does not take the child out; a child without a RectTransform is
// passed over.
std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform().children()) {
    GameObject& go = c->gameObject();
    if (!go.activeSelf()) continue;
    if (auto* le = go.GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
      continue;
    if (auto* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

// Each axis is overridden separately, and zero is a real override: only a negative value keeps the
// child's own size. That own size may include an anchor span the first time; Place then collapses
// the anchors, so later passes read back sizeDelta alone.
Vec2 LayoutGroup::ChildSize(RectTransform& child) {
  Vec2 s = child.size();
  if (auto* le = child.gameObject().GetComponent<LayoutElement>(); le && le->enabled()) {
    if (le->preferredWidth >= 0) s.x = le->preferredWidth;
    if (le->preferredHeight >= 0) s.y = le->preferredHeight;
  }
  return s;
}

void LayoutGroup::Place(RectTransform& child, float x, float y, const Vec2& size) const {
  // Anchored to the group's top-left corner so the group can grow downwards.
  child.anchorMin = child.anchorMax = Vec2(0, 1);
  child.sizeDelta = size;
  // Must follow the anchor change, because this call applies the position at once using the
  // anchors. y is negated since layout runs down while the element space runs up: a 100 x 40 child
  // with a centred pivot placed at (10, 20) gets (10 + 50, -(20 + 20)) = (60, -40).
  child.SetAnchoredPosition({x + child.pivot.x * size.x, -(y + (1.f - child.pivot.y) * size.y)});
}

// Measures all children before placing any, because the total height is needed both to fit the
// group and to find the first y. Three children 50 high with spacing 10 and padding 5 at top and
// bottom need 10 + 150 + 20 = 180.
void VerticalLayoutGroup::Arrange() {
  auto* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  auto kids = Children();
  // Only the local list is reversed; the order in the hierarchy stays as it is.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Vec2 own = self->size();
  const float innerW = own.x - padding.left - padding.right;
  float total = padding.top + padding.bottom;
  std::vector<Vec2> sizes;
  for (RectTransform* k : kids) {
    Vec2 s = ChildSize(*k);
    if (childControlWidth) s.x = innerW;
    if (auto* text = k->gameObject().GetComponent<Text>(); text && childControlWidth) {
      k->sizeDelta.x = s.x;  // wrap at the new width before measuring
      // A LayoutElement with a preferredHeight of zero or more suppresses the measurement.
      // Otherwise the text can only make the child taller: a height of 30 becomes 48 for text that
      // needs 48, and stays 30 for text that needs 20.
      if (auto* le = k->gameObject().GetComponent<LayoutElement>(); !le || le->preferredHeight < 0)
        s.y = std::max(s.y, text->preferredHeight());
    }
    sizes.push_back(s);
    total += s.y;
  }
  // Without the guard, an empty list would make the unsigned kids.size() - 1 wrap round to a huge
  // number.
  if (!kids.empty()) total += spacing * float(kids.size() - 1);
  // Comes before the placing loop because children are positioned against the group's rectangle as
  // it is at that moment. Only the height changes, so innerW stays valid.
  if (fitContent) self->SetSizeWithCurrentAnchors(false, total);
  const float height = fitContent ? total : self->size().y;
  // Shares out the spare height: 300 high with a total of 180 and middle alignment starts 60 below
  // the top padding. With fitContent nothing is spare and the vertical alignment has no effect; if
  // the children overflow, the spare is negative and middle alignment lets them stick out equally
  // at both ends.
  float y = padding.top + (height - total) * AlignFactor(childAlignment, false);
  for (size_t i = 0; i < kids.size(); ++i) {
    const float x = padding.left + (innerW - sizes[i].x) * AlignFactor(childAlignment, true);
    Place(*kids[i], x, y, sizes[i]);
    y += sizes[i].y + spacing;
  }
}

// The column's steps turned on their side: widths add up, fitContent changes the width and
// childControlHeight stretches. Text gets no special measuring here, so its width comes from
// ChildSize like any other child's.
void HorizontalLayoutGroup::Arrange() {
  auto* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  auto kids = Children();
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Vec2 own = self->size();
  const float innerH = own.y - padding.top - padding.bottom;
  float total = padding.left + padding.right;
  std::vector<Vec2> sizes;
  for (RectTransform* k : kids) {
    Vec2 s = ChildSize(*k);
    if (childControlHeight) s.y = innerH;
    sizes.push_back(s);
    total += s.x;
  }
  if (!kids.empty()) total += spacing * float(kids.size() - 1);
  if (fitContent) self->SetSizeWithCurrentAnchors(true, total);
  const float width = fitContent ? total : self->size().x;
  float x = padding.left + (width - total) * AlignFactor(childAlignment, true);
  for (size_t i = 0; i < kids.size(); ++i) {
    const float y = padding.top + (innerH - sizes[i].y) * AlignFactor(childAlignment, false);
    Place(*kids[i], x, y, sizes[i]);
    x += sizes[i].x + spacing;
  }
}

// Fills rows from left to right with cells of one size. ChildSize is not consulted, so a child's
// own size and its LayoutElement's preferred size play no part.
void GridLayoutGroup::Arrange() {
  auto* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  auto kids = Children();
  const Vec2 own = self->size();
  const float innerW = own.x - padding.left - padding.right;
  // n columns need only n - 1 gaps, so one spacing is added to the width before dividing: 320 wide
  // with cells of 100 and spacing 10 gives 330 / 110 = 3. The inner max avoids dividing by zero,
  // and the outer one keeps at least one column for the divisions below.
  int cols =
      constraintCount > 0
          ? constraintCount
          : std::max(1,
                     int(std::floor((innerW + spacing.x) / std::max(1.f, cellSize.x + spacing.x))));
  // Rounds up so that a part-filled row counts: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = kids.empty() ? 0 : (int(kids.size()) + cols - 1) / cols;
  // Uses the full column count even when there are fewer children, so a short row is aligned as
  // part of the whole grid rather than by itself.
  const float gridW = float(cols) * cellSize.x + float(cols - 1) * spacing.x;
  const float gridH = rows == 0 ? 0.f : float(rows) * cellSize.y + float(rows - 1) * spacing.y;
  if (fitContent) self->SetSizeWithCurrentAnchors(false, gridH + padding.top + padding.bottom);
  const float x0 = padding.left + (innerW - gridW) * AlignFactor(childAlignment, true);
  // own was read before the resize, so the fitted height is worked out again here instead of using
  // own.y.
  const float innerH =
      (fitContent ? gridH + padding.top + padding.bottom : own.y) - padding.top - padding.bottom;
  const float y0 = padding.top + (innerH - gridH) * AlignFactor(childAlignment, false);
  for (size_t i = 0; i < kids.size(); ++i) {
    const int c = int(i) % cols, r = int(i) / cols;
    Place(*kids[i], x0 + float(c) * (cellSize.x + spacing.x),
          y0 + float(r) * (cellSize.y + spacing.y), cellSize);
  }
}

// Settings are copied into a float array so that the raw bytes hashed hold no struct padding.
// enabled() counts because LayoutSubtree skips disabled groups.
void LayoutGroup::HashLayoutInputs(uint64_t& h) const {
  const float v[] = {padding.left,          padding.right,     padding.top,     padding.bottom,
                     float(childAlignment), float(fitContent), float(enabled())};
  HashLayoutBytes(h, v, sizeof v);
}

// Continues from the base's hash, so a change to either the shared settings or these alters the
// result.
void VerticalLayoutGroup::HashLayoutInputs(uint64_t& h) const {
  LayoutGroup::HashLayoutInputs(h);
  const float v[] = {spacing, float(childControlWidth), float(reverseArrangement)};
  HashLayoutBytes(h, v, sizeof v);
}

void HorizontalLayoutGroup::HashLayoutInputs(uint64_t& h) const {
  LayoutGroup::HashLayoutInputs(h);
  const float v[] = {spacing, float(childControlHeight), float(reverseArrangement)};
  HashLayoutBytes(h, v, sizeof v);
}

void GridLayoutGroup::HashLayoutInputs(uint64_t& h) const {
  LayoutGroup::HashLayoutInputs(h);
  const float v[] = {cellSize.x, cellSize.y, spacing.x, spacing.y, float(constraintCount)};
  HashLayoutBytes(h, v, sizeof v);
}

// An inactive object ends the walk for its whole subtree. A root canvas takes its own path because
// RectTransform::Apply does nothing for it.
void LayoutRebuilder::LayoutSubtree(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  if (auto* rt = root.GetComponent<RectTransform>()) {
    if (auto* c = root.GetComponent<Canvas>(); c && c->isRootCanvas())
      c->UpdateRootLayout();
    else
      rt->Apply();
  }
  for (LayoutGroup* g : root.GetComponents<LayoutGroup>())
    if (g->enabled()) g->Arrange();
  // Index loop over a copy: arranging never reparents, but stay safe.
  const auto kids = root.transform().children();
  for (Transform* c : kids) LayoutSubtree(c->gameObject());
}

// Ancestors are not laid out, so the root is placed against its parent's rectangle as it stands
// now.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  LayoutSubtree(root.gameObject());
}

}  // namespace eng
