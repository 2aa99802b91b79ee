#pragma once
// The interface's frame: layouts, press routing and drawing. Everything here runs
// on its own through the engine; these calls are for code that needs results now
// (tests, positions read right after building a screen).

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

class Graphic;
class Canvas;
struct UiMesh;

// One graphic as it will be drawn, in draw order.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  std::optional<Rect> clip;  // screen pixels
  float alpha = 1.f;         // canvas groups
  bool blocksRaycasts = true;
  Mat4 matrix{1};  // local to screen, press feedback included
};

class UiSystem {
 public:
  // Sizes root canvases to the screen and lays out every element of the canvases
  // where something the layout reads changed since their last layout.
  static void UpdateLayout();
  // The same for every canvas, changed or not.
  static void ForceLayout();
  // Every visible graphic, bottom to top.
  static std::vector<UiDrawItem> DrawList();
  // Queues the interface for drawing (the renderer asks for it every frame).
  static void Draw();
  // The triangles of one item as drawn: placed on screen, tinted, faded.
  static void BuildScreenMesh(const UiDrawItem& item, UiMesh& out);
  // The same, kept on the graphic and built again only when something it is made
  // from changed since the last call.
  static const UiMesh& ScreenMeshOf(const UiDrawItem& item);
};

}  // namespace eng
