#pragma once
// The interface's pictures, drawn by code at start-up: white shapes that images
// tint with their colour, so one set serves every screen and theme.
//
//   Panels and buttons (nine-sliced): "ui/rounded", "ui/rounded_small", "ui/outline",
//   "ui/pill", "ui/panel", "ui/button", "ui/shadow".
//   Shapes: "ui/circle", "ui/ring", "ui/glow", "ui/gradient", "ui/white".
//
// A game adds its own drawn pictures (its icons) with Add, from the shapes in
// sprite_shapes.h. Other names go to the renderer's sprites (resource images and its
// built-ins).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

// A picture drawn from a signed distance over the -1..1 square of its shorter side.
struct DrawnSprite {
  int width = 128, height = 128;
  Vec4 border{0};                       // nine-slice border in pixels
  std::function<float(Vec2)> distance;  // positive inside (sprite_shapes.h)
  std::function<float(Vec2)> shade;     // brightness 0..1 at a point; white when empty
  bool distanceIsAlpha = false;         // soft shapes: the function is the alpha itself
};

class UiSprites {
 public:
  // Adds (or replaces) a drawn picture; it is drawn the first time it is asked for.
  static void Add(const std::string& name, DrawnSprite picture);
  // Cached; nullptr (and a log line) for an unknown name.
  static std::shared_ptr<Sprite> Get(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace eng
