/*
 * Finds the parts of a store card and dresses its button for a state. A caller passes the Parts
 * from Find to ShowState; a part that wasn't found stays null, and ShowState passes over it.
 */
#include "store/store_cards.h"

#include <cctype>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace golf::store_cards {

Parts Find(eng::GameObject& card, int pictureChild) {
  Parts p;
  p.name = card.GetComponentInChildren<eng::Text>(true);
  // The range is checked before GetChild, so a card with too few children simply has no picture.
  if (pictureChild >= 0 && pictureChild < card.transform().childCount())
    p.image = card.transform().GetChild(pictureChild)->gameObject().GetComponent<eng::Image>();
  p.button = card.GetComponentInChildren<eng::Button>(true);
  // The search starts at the button, not the card, because the card's first text is its name.
  if (p.button) p.label = p.button->gameObject().GetComponentInChildren<eng::Text>(true);
  return p;
}

void ShowState(const Parts& parts, State state) {
  const char* text = state == State::Equip      ? "EQUIP"
                     : state == State::Equipped ? "EQUIPPED"
                                                : "GET NOW";
  if (parts.label) parts.label->text = text;
  if (!parts.button) return;
  if (auto* face = parts.button->gameObject().GetComponent<eng::Image>())
    face->color = state == State::Equip      ? eng::Color::Bytes(58, 141, 255)
                  : state == State::Equipped ? eng::Color::Bytes(76, 197, 82)
                                             : eng::Color::Bytes(255, 159, 28);
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace golf::store_cards
