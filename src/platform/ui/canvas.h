#pragma once
// A screen-space canvas: the root of a tree of interface elements, drawn over the
// 3D scene in ascending sorting order (and, between equal orders, in the order the
// canvases were enabled). It scales its content to the reference resolution of a
// portrait phone, matching the screen's width, its height, or a blend of both.
//
// A canvas inside another canvas draws with its parent unless overrideSorting is
// set, when it takes its own sortingOrder (pop-ups above their screen).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080.f, 1920.f};
  // 0 matches the screen's width, 1 its height; between, a logarithmic blend.
  float matchWidthOrHeight = 0.f;
  float constantScaleFactor = 1.f;  // ConstantPixelSize
  // ScaleWithScreenSize: the canvas always spans at least this many units across
  // and up (0: no limit). On a screen of another shape than the reference (a
  // landscape window for a portrait layout) the scale then drops until screens laid
  // out for the reference fit whole, and corner-anchored elements move out to the
  // corners.
  Vec2 minimumSize{0.f, 0.f};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Canvas units to screen pixels.
  float scaleFactor() const;
  // The sorting order this canvas draws at (its own, or its root's).
  int renderSortingOrder() const;
  void SetSortingOrder(int order) { sortingOrder = order; }
  RectTransform& rectTransform();

  // Sizes the root canvas to the screen; done every frame by the UI system.
  void UpdateRootLayout();
  uint64_t enableSerial() const { return enableSerial_; }

  // Brings every canvas's layout up to date now (before reading positions).
  static void ForceUpdateCanvases();
  // Enabled canvases, in no particular order.
  static const std::vector<Ref<Canvas>>& all();

 private:
  uint64_t enableSerial_ = 0;
};

// Fades and locks a whole subtree: alpha multiplies the colours below it;
// interactable off disables every control below; blocksRaycasts off lets presses
// through to whatever is underneath. A group whose alpha is 0 is invisible and takes
// no presses either.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = std::clamp(a, 0.f, 1.f); }
};

// What the canvas groups above an object allow.
struct GroupState {
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

}  // namespace eng
