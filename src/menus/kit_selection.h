#pragma once
// The kit carousel before a normal level: every kit of the catalogue with its name,
// price or "OWNED", and its power and aim bars. An owned kit can be selected for
// the coming play; a locked one bought with coins (too few coins opens the coin
// pop-up on its "not enough coins" face). The recommended kit of the mode sits in
// its own panel beside the carousel and talks to it by messages.
//
// The kit chosen here serves the coming play only; the equipped kit ("SelectedKit")
// is the store's.

#include <memory>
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

class CoinPopUpStateMachine;
class Kit;
class MenuAudio;

class KitSelection : public eng::Component {
 public:
  std::vector<std::shared_ptr<Kit>> kits;
  eng::Ref<MenuAudio> menuAudio;
  eng::Ref<eng::Text> kitName, kitPrice;
  eng::Ref<eng::Image> kitImage;
  eng::Ref<eng::Button> nextButton, previousButton;
  eng::Ref<eng::GameObject> selectButton, buyButton, coinScreen;
  PageDots dots;
  float minDragLength = 30.f;
  // Tweens of the carousel: "0" slides out to the next kit, "1" to the previous,
  // "2" brings in the recommended kit.
  eng::Ref<eng::GameObject> kitAnimation;
  eng::Ref<eng::TweenAnimation> coinAnimation;
  int currentKit = 0, previousKit = 0;
  bool notFirstDisplay = false, hasSwiped = false, inTransition = false;
  eng::Ref<eng::Button> recSelectButton;
  eng::Ref<eng::Text> recSelectText;
  eng::Ref<CoinPopUpStateMachine> coinPopUpStateMachine;
  std::string recKit;
  std::vector<eng::Ref<eng::Image>> speedImages, accuracyImages;
  std::string redBox = "ui/rounded_small", yellowBox = "ui/rounded_small",
              greenBox = "ui/rounded_small", whiteBox = "ui/rounded_small";
  // Raised after SelectButton (the scene shows the loading screen).
  eng::Event<> onKitSelected;

  void Start() override;
  void OnEnable() override;
  void Update() override;

  // The arrows (and the swipe): slide to the next or previous kit; false when
  // there is none or a slide is running.
  bool SlideNext();
  bool SlidePrevious();
  // The ends of the slides.
  void NextButton();
  void PreviousButton();
  void RecButton();
  void TransitionComplete();
  void SelectButton();
  void BuyButton();
  // Messages from the recommended-kit panel.
  void RecommendedKit(const std::string& kitCode);
  void RecKitCode(const std::string& kitCode);

  void Display();

 private:
  void Swipe();
  int PlayCarousel(const char* id, bool forwards);
  bool started_ = false;
};

// Draws a kit's picture on an image: its ball in the ball's colour (greyed while
// the kit is locked).
void ShowKitPicture(eng::Image& image, const Kit& kit, bool unlocked);

// The number of lit bars out of `bars` for a rating on a scale (ties to even),
// and their picture: green at half or more, else yellow.
int LitBars(float value, float fullScale, int bars);

}  // namespace golf
