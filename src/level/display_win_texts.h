#pragma once
// The praise texts of a holed ball (perfect, great, nice) and the last-shot warning.
// Each waits politely for the pause panel (and the warning also for the out-of-shots
// panel) to close before it shows.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class DisplayWinTexts : public eng::Component {
 public:
  eng::Ref<eng::GameObject> greatText, lastShotText, niceText, perfectText;
  eng::Ref<eng::GameObject> pausePanel, outOfShotsPanel;
  float showSeconds = 1.8f;  // how long a text stays up

  void DisplayPerfectText();
  void DisplayNiceText();
  void DisplayGreatText();
  void DisplayLastShotText();

 private:
  eng::Routine ShowAfterPause(eng::Ref<eng::GameObject> text);
  eng::Routine ShowGreat();
  eng::Routine ShowLastShot();
  eng::Routine Show(eng::Ref<eng::GameObject> text, const char* tweenId);
};

}  // namespace golf
