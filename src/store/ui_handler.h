#pragma once
// Menu actions that several buttons share, on the menu's "Menu Manager": the free
// coin offer after a rewarded advert (the coins burst from the button that was
// pressed), the rate-us and coming-soon notice, the privacy policy page, quitting,
// and the reset of all progress (the scene asks for confirmation first).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace golf {

class CoinsSpawner;
class MenuAudio;

class UIHandler : public eng::Component {
 public:
  static inline eng::Ref<UIHandler> instance;

  eng::Ref<eng::GameObject> comingSoon;
  eng::Ref<MenuAudio> menuAudio;
  eng::Ref<CoinsSpawner> coinsSpawner;  // the menu's coin burst; found at start when unset
  // Where the last button that leads to a coin grant sits (screen pixels; the
  // centre of the screen before any).
  eng::Vec3 lastTouchPos{0};

  void Awake() override;
  void Start() override;

  // The standard rewarded request, paying the free coin offer.
  void RewardedVideoCall();
  // Pays the first coin offer's amount and bursts coins from lastTouchPos.
  void FreeCoinsOffer();
  // Remembers where the interface element now selected (the pressed button) is.
  void LastTouchPos();
  void RateUs();
  void DisplayComingSoon();
  void PrivacyPolicy(const std::string& urlpass);
  void ExitGame();
  // Deletes every kind of progress and starts again from the start-up scene, as on
  // a first run: the tutorial, 500 coins, the starting kits.
  void ResetProgress();

  static constexpr int kFreeCoinsBurst = 5;

 private:
  bool touched_ = false;
};

}  // namespace golf
