#pragma once
// What the store's card lists share: finding a card's parts, and the look of its
// button in each state.

#include <string>

#include "platform/core/math.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace golf::store_cards {

inline constexpr eng::Color kGreenBar = eng::Color::Bytes(76, 197, 82);
inline constexpr eng::Color kYellowBar = eng::Color::Bytes(255, 196, 0);
inline constexpr eng::Color kWhiteBar = eng::Color::Bytes(226, 230, 238);

struct Parts {
  eng::Text* name = nullptr;      // the card's first text
  eng::Image* image = nullptr;    // the image of the picture child
  eng::Button* button = nullptr;  // the card's first button
  eng::Text* label = nullptr;     // the text inside that button
};

// The parts of a card whose picture is the image of child `pictureChild`.
Parts Find(eng::GameObject& card, int pictureChild);

enum class State { Equip, Equipped, GetNow };
// "EQUIP", "EQUIPPED" or "GET NOW", with the button's colour to match.
void ShowState(const Parts& parts, State state);

std::string Upper(std::string s);

}  // namespace golf::store_cards
