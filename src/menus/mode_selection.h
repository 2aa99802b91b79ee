#pragma once
// The mode carousel: the three modes one at a time, a locked mode shown with its
// locked picture and no select button. Arrows and a horizontal swipe move it one
// mode at a time; the slide animations report their end through ModeAnimation.
// Selecting writes the mode into the menu manager; the scene then shows the level map.

#include <string>
#include <vector>

#include "menus/page_dots.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class Button;
class Image;
class Text;
class TweenAnimation;
}  // namespace eng

namespace golf {

struct GameModes {
  std::string name;      // shown on the card
  std::string modeIcon;  // sprite names
  std::string modeUnlocked;
  std::string modeLocked;
  int modeBonus = 10;  // coins per shot left over
};

class ModeSelection : public eng::Component {
 public:
  static inline eng::Ref<ModeSelection> instance;

  std::vector<GameModes> gameModes;
  eng::Ref<eng::Button> nextButton, previousButton;
  eng::Ref<eng::GameObject> selectButton;
  float minDragLength = 30.f;
  PageDots dots;
  // The screen's first and second children when not set.
  eng::Ref<eng::Image> modeIcon, modeScreenshot;
  // Tints of the screenshot for an unlocked mode (the pictures are white; a locked
  // one is greyed), the card's title and the mark shown on a locked mode.
  std::vector<eng::Color> modeColors;
  eng::Ref<eng::Text> modeTitle;
  eng::Ref<eng::GameObject> lockedMark;
  int previousMode = 0;
  bool modeLoaded = false, hasSwiped = false, notFirstRun = false, inLeftTransition = false,
       inRightTransition = false;
  // The slide tweens below the screen ("MoveLeft", "MoveRight" ids).
  std::vector<eng::Ref<eng::TweenAnimation>> animators;
  // Called after a mode is selected (the scene shows the level map).
  eng::Event<> onModeSelected;
  // Called when the carousel shows a mode (its index).
  eng::Event<int> onModeShown;

  int currentMode() const { return currentMode_; }
  void SetcurrentMode(int m) { currentMode_ = m; }

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void NextButton();
  void PreviousButton();
  void Mode_Selected();
  void IncrementMode();
  void DecrementMode();

 private:
  void Display();
  void Swipe();
  int Slide(const char* trigger);
  int currentMode_ = 0;
  float pressX_ = 0;
};

// On the sliding mode card: the slide animations call these when they end and the
// message goes up to the mode selection.
class ModeAnimation : public eng::Component {
 public:
  void NextMode();
  void PreviousMode();
};

}  // namespace golf
