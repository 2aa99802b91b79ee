#pragma once
// The interface's pictures, drawn by code at start-up: white shapes that images
// tint with their colour, so one set serves every screen and theme.
//
//   Panels and buttons (nine-sliced): "ui/rounded", "ui/rounded_small", "ui/outline",
//   "ui/pill", "ui/panel", "ui/button", "ui/shadow".
//   Shapes: "ui/circle", "ui/ring", "ui/glow", "ui/gradient", "ui/white".
//   Icons: "icon/star", "icon/coin", "icon/play", "icon/pause", "icon/home",
//   "icon/restart", "icon/settings", "icon/lock", "icon/check", "icon/close",
//   "icon/sound", "icon/music", "icon/arrow_left", "icon/arrow_right", "icon/rewind",
//   "icon/video", "icon/gift", "icon/flag", "icon/ball", "icon/hand", "icon/trophy".
//
// Other names go to the renderer's sprites (resource images and its built-ins).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace eng {

class UiSprites {
 public:
  // Cached; nullptr (and a log line) for an unknown name.
  static std::shared_ptr<Sprite> Get(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace eng
