#pragma once
// The win panel after a mini-game says what was won there: "BONUS GAME!" over the
// multiplier the ball earned ("x5 MULTIPLIER", or "NO TARGET" for the base reward),
// the reward row named for the bonus, and no shot bonus (a mini-game has none).
// After a normal level it leaves the panel as it is.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Text;
}

namespace golf {

class MiniGameWinPanel : public eng::Component {
 public:
  eng::Ref<eng::Text> title, levelCaption, rewardLabel;
  eng::Ref<eng::GameObject> shotBonusRow;

  void OnEnable() override;
};

}  // namespace golf
