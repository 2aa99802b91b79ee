#pragma once
// The look shared by the start-up and menu scenes: colours, the sky backdrop, the
// loading screen and a few recurring pieces (pills, cards, round icon buttons).

#include <string>

#include "platform/core/math.h"
#include "platform/ui/ui_builder.h"

namespace eng {
class GameObject;
}

namespace golf::menu_style {

inline constexpr eng::Color kInk = eng::Color::Bytes(39, 51, 90);
inline constexpr eng::Color kInkSoft = eng::Color::Bytes(110, 122, 150);
inline constexpr eng::Color kGreen = eng::Color::Bytes(76, 197, 82);
inline constexpr eng::Color kOrange = eng::Color::Bytes(255, 159, 28);
inline constexpr eng::Color kBlue = eng::Color::Bytes(58, 141, 255);
inline constexpr eng::Color kPurple = eng::Color::Bytes(142, 92, 247);
inline constexpr eng::Color kPink = eng::Color::Bytes(255, 94, 140);
inline constexpr eng::Color kRed = eng::Color::Bytes(235, 72, 72);
inline constexpr eng::Color kGold = eng::Color::Bytes(255, 184, 0);
inline constexpr eng::Color kPanel = eng::Color::Bytes(255, 255, 255);
inline constexpr eng::Color kDim = eng::Color::Bytes(10, 16, 34, 150);
inline constexpr eng::Color kLocked = eng::Color::Bytes(150, 158, 176);

// The three modes' colours: orchard green, island sand, frosty blue.
eng::Color ModeColor(int mode);
const char* ModeName(int mode);

// A sky gradient with soft light spots over the whole parent.
void Sky(eng::GameObject& parent, eng::Color bottom, eng::Color top);

// A rounded pill with an icon at its left and a text (child "Text").
eng::Text* Pill(eng::GameObject& parent, const std::string& name, const eng::ui::Place& place,
                const std::string& icon, const std::string& text, eng::Color color);

// A white card with a soft shadow; returns the card.
eng::Image* Card(eng::GameObject& parent, const std::string& name, const eng::ui::Place& place,
                 eng::Color color = kPanel);

// A full-screen panel: a dimmed back that takes presses and a card in the middle
// with a ribbon title. Starts hidden. Returns the panel; *card receives the card.
eng::GameObject& Popup(eng::GameObject& canvas, const std::string& name, eng::Vec2 cardSize,
                       const std::string& title, eng::Color ribbon, eng::GameObject** card);

// A text that does not take presses.
eng::Text* Caption(eng::GameObject& parent, const std::string& name, const eng::ui::Place& place,
                   const std::string& text, int size, eng::Color color = kInk);

// The loading screen of a scene (inactive until shown): a sky, a bouncing ball, a
// caption and a progress bar, with the scene loader on it.
eng::GameObject& LoadingScreen(eng::GameObject& canvas, int sceneIndex);

}  // namespace golf::menu_style
