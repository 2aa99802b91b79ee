/*
 * Tracks the enabled canvases, works out the scale and sorting order of each, and fits root
 * canvases to the screen. Whether a canvas is a root depends on its ancestors and is looked up on
 * every call, so moving it in the hierarchy takes effect at once. Scale comes from the root, and
 * UpdateRootLayout turns it into a size and a transform. GroupStateOf makes a similar climb
 * through the parents to combine canvas groups.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace eng {

namespace {

std::vector<Ref<Canvas>>& Canvases() {
  static std::vector<Ref<Canvas>> list;
  return list;
}
uint64_t gEnableSerial = 0;

const bool kNames = [] {
  EnumNames<CanvasScaleMode>::names = {
      {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
      {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
  return true;
}();

TypeRegistration<Canvas> regCanvas("Canvas", [](auto& t) {
  (void)kNames;
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("overrideSorting", &Canvas::overrideSorting);
  t.Field("uiScaleMode", &Canvas::uiScaleMode);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("minimumSize", &Canvas::minimumSize);
  t.Field("constantScaleFactor", &Canvas::constantScaleFactor);
  t.ExecutionOrder(-950);
});

TypeRegistration<CanvasGroup> regGroup("CanvasGroup", [](auto& t) {
  t.Property("alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
});

}  // namespace

void Canvas::Awake() {
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  if (isRootCanvas()) UpdateRootLayout();
}

void Canvas::OnEnable() {
  // The first canvas enabled gets 1, so 0 means never enabled. Enabling again gives a new, higher
  // number.
  enableSerial_ = ++gEnableSerial;
  auto& list = Canvases();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
  std::erase_if(Canvases(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

// Drops dead entries, then returns the live list itself, so enabling or disabling a canvas while
// looping over it would upset the loop.
const std::vector<Ref<Canvas>>& Canvas::all() {
  std::erase_if(Canvases(), [](const Ref<Canvas>& c) { return !c; });
  return Canvases();
}

// A canvas component on an ancestor counts here even when it is disabled.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

// Each canvas found replaces the last, so the topmost one wins, or this one if there is none
// above.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
  // The floors of 1 keep a screen or reference size of zero out of the divisions and logarithms
  // below.
  const float sw = float(std::max(1, Screen::width));
  const float sh = float(std::max(1, Screen::height));
  const float rw = std::max(1.f, referenceResolution.x);
  const float rh = std::max(1.f, referenceResolution.y);
  const float m = Clamp01(matchWidthOrHeight);
  // A blend in log space, so half-way between a 2x and a 0.5x fit is 1x.
  const float logScale = (1.f - m) * std::log2(sw / rw) + m * std::log2(sh / rh);
  float scale = std::exp2(logScale);
  // Each limit can only lower the scale. On a 1920x1080 screen with the default reference and
  // width matching, the scale is about 1.78; a minimum height of 1920 lowers it to 1080 / 1920 =
  // 0.5625, and the canvas then spans about 3413 by 1920 units.
  if (minimumSize.x > 0.f) scale = std::min(scale, sw / minimumSize.x);
  if (minimumSize.y > 0.f) scale = std::min(scale, sh / minimumSize.y);
  return scale;
}

// A plain canvas with order 3 inside a pop-up that overrides sorting with 10 returns 10; its own 3
// is ignored.
int Canvas::renderSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  // The nearest canvas above that sorts on its own.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>())
      if (c->overrideSorting || c->isRootCanvas()) return c->sortingOrder;
  return sortingOrder;
}

RectTransform& Canvas::rectTransform() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  return *rt;
}

void Canvas::UpdateRootLayout() {
  const float s = scaleFactor();
  RectTransform& rt = rectTransform();
  rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.5f);
  // The size is divided by the scale that the transform applies again below: a 1080x1920 screen at
  // scale 0.5 gives 2160x3840 units, which fill the screen exactly.
  rt.sizeDelta = Vec2(float(Screen::width), float(Screen::height)) / s;
  const Vec3 centre(float(Screen::width) * 0.5f, float(Screen::height) * 0.5f, 0.f);
  Transform& t = transform();
  // This runs every frame, so the transform is written only where a value differs.
  if (t.position() != centre) t.SetPosition(centre);
  if (t.localScale() != Vec3(s, s, 1.f)) t.SetLocalScale(Vec3(s, s, 1.f));
  if (t.localRotation() != quat::Identity()) t.SetLocalRotation(quat::Identity());
}

void Canvas::ForceUpdateCanvases() { UiSystem::ForceLayout(); }

// Starts at the object itself and climbs, multiplying alphas and requiring every group to agree on
// the two flags. Groups of 0.5 and 0.5 give 0.25; with no group at all the defaults stand.
GroupState GroupStateOf(const GameObject& object) {
  GroupState s;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      // A disabled group is skipped entirely, its ignoreParentGroups included.
      if (!g->enabled()) continue;
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    // Checked after the inner loop, so every group on this object counts before the climb ends.
    if (stop) break;
  }
  return s;
}

}  // namespace eng
