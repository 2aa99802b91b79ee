#pragma once
// The level badge in the corner of the heads-up display names the bonus levels
// instead of numbering them: "LUCKY SHOT" on the lucky shot, "BONUS GAME" on a
// mini-game (the level counter it would show is the next normal level's).

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Text;
}

namespace golf {

class BonusLevelBadge : public eng::Component {
 public:
  eng::Ref<eng::Text> caption;  // "LEVEL" on normal levels
  eng::Ref<eng::Text> number;   // the level number on normal levels

  void Start() override;
};

}  // namespace golf
