#pragma once
// Counts an interface text from one amount to another, a fiftieth of the change a
// frame (a change below 50 shows at once), never past the new amount. Each counted
// text has its own counter, so two counts at once do not see each other's state.

#include <string>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"

namespace eng {
class Text;
}

namespace golf {

class TextCounter : public eng::Component {
 public:
  // Starts counting `targetText` from oldAmount to newAmount after initialDelay
  // seconds; `suffix` follows the number (" Coins"). A count already running on
  // that text is replaced.
  static void DisplayText(eng::Text& targetText, int oldAmount, int newAmount, float initialDelay,
                          std::string suffix = {});
  // True while a count runs on this text.
  static bool InProcess(const eng::Text& targetText);
  bool inProcess() const { return inProcess_; }
  // A hidden text stops counting.
  void OnDisable() override;

  // The amount shown after one more frame of a count towards newAmount.
  static int NextAmount(int shown, int step, int newAmount);

 private:
  eng::Routine Count(int oldAmount, int newAmount, float initialDelay, std::string suffix);
  bool inProcess_ = false;
  eng::CoroutineHandle running_;
};

}  // namespace golf
