#pragma once
// Building screens in code: each call adds one element under a parent and returns
// its main component, placed by a Place (anchors, position, size, pivot).
//
//   auto* canvas = eng::ui::CreateCanvas("Win Canvas", 10);
//   auto* panel = eng::ui::CreateImage(canvas->gameObject(), "Panel",
//                                      eng::ui::Place::Centered({0, 0}, {900, 1100}),
//                                      "ui/panel", eng::Color::Bytes(255, 255, 255));
//   auto* title = eng::ui::CreateText(panel->gameObject(), "Title",
//                                     eng::ui::Place::Top(-90, {800, 120}), "LEVEL 05", 90);
//   auto* next = eng::ui::CreateButton(panel->gameObject(), "Next Button",
//                                      eng::ui::Place::Bottom(120, {560, 170}), "NEXT",
//                                      eng::Color::Bytes(92, 196, 72));
//   next->onClick.AddListener([this] { NextLevel(); });

#include <string>

#include "platform/core/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace eng {
class Scene;
}

namespace eng::ui {

struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 position{0, 0};  // the pivot's offset from the anchors
  Vec2 size{100, 100};  // beyond the anchors' span
  Vec2 pivot{0.5f, 0.5f};

  // Centred on a point of the parent given by anchor (0..1).
  static Place At(Vec2 anchor, Vec2 position, Vec2 size) {
    return {anchor, anchor, position, size, {0.5f, 0.5f}};
  }
  static Place Centered(Vec2 position, Vec2 size) { return At({0.5f, 0.5f}, position, size); }
  // Against the top or bottom edge, centred across; offset moves it inwards.
  static Place Top(float offset, Vec2 size) {
    return {{0.5f, 1}, {0.5f, 1}, {0, offset}, size, {0.5f, 1}};
  }
  static Place Bottom(float offset, Vec2 size) {
    return {{0.5f, 0}, {0.5f, 0}, {0, offset}, size, {0.5f, 0}};
  }
  // The whole parent, inset on every side.
  static Place Fill(float inset = 0) {
    return {{0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset}, {0.5f, 0.5f}};
  }
};

// A root screen-space canvas in the active scene (1080 x 1920 reference).
Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0, Scene* scene = nullptr);
// Sets a root canvas laid out for the 1080 x 1920 portrait reference up for any
// window: it scales between the screen's width and height and never shows less
// than 1000 x 1920 units, so a screen made for portrait fits whole in a landscape
// window (corner-anchored controls move out to the corners) and on a tall phone.
void FitAnyScreen(Canvas& canvas);
RectTransform* CreateRect(GameObject& parent, const std::string& name, const Place& place);
// Sprites with borders are nine-sliced.
Image* CreateImage(GameObject& parent, const std::string& name, const Place& place,
                   const std::string& sprite = "ui/white", Color color = Color::White());
Text* CreateText(GameObject& parent, const std::string& name, const Place& place,
                 const std::string& text, int fontSize = 48, Color color = Color::White(),
                 TextAnchor alignment = TextAnchor::MiddleCenter,
                 FontStyle style = FontStyle::Bold);
// A raised, rounded button with a centred label (child "Text").
Button* CreateButton(GameObject& parent, const std::string& name, const Place& place,
                     const std::string& label, Color face, int fontSize = 56,
                     Color labelColor = Color::White());
// A round button showing an icon sprite (child "Icon").
Button* CreateIconButton(GameObject& parent, const std::string& name, const Place& place,
                         const std::string& icon, Color face, Color iconColor = Color::White());
// A switch: a pill track (recoloured by state) with a knob; the knob is the graphic
// shown while on (child "Background/Checkmark").
Toggle* CreateToggle(GameObject& parent, const std::string& name, const Place& place, bool on,
                     Color onColor, Color offColor = Color::Bytes(190, 196, 206));
// A bar with a fill and a round handle (children "Background", "Fill Area/Fill",
// "Handle Slide Area/Handle").
Slider* CreateSlider(GameObject& parent, const std::string& name, const Place& place,
                     float minValue, float maxValue, float value, Color fill,
                     Color back = Color::Bytes(226, 230, 238));
// A vertical scroll view; its content (child "Viewport/Content") stacks children
// from the top and grows to hold them.
ScrollRect* CreateScrollView(GameObject& parent, const std::string& name, const Place& place,
                             float spacing = 24.f);
// A dial that fills clockwise from the top (a countdown).
Image* CreateRadialDial(GameObject& parent, const std::string& name, const Place& place,
                        Color color, float fill = 1.f);

}  // namespace eng::ui
