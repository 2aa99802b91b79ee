#pragma once
// Buttons that show an ad without code: put one on an object with a Button, choose
// when it loads (never by itself, when created, each time it is shown, or load and
// show on the press) and bind its scene events. Network A's buttons are interactable
// exactly while network A can serve (they do not look at whether an ad is loaded);
// network C's rewarded button can follow the rewarded video's availability instead.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class Button;
}

namespace golf {

enum class LoadingTypes { Custom, Created, Enable, Instant };

// Network A's buttons: the interstitial, rewarded and rewarded-interstitial forms.
class AdButton : public eng::Component {
 public:
  int _adIndex = -1;
  LoadingTypes _loadingType = LoadingTypes::Custom;
  bool _reload = true;
  eng::Event<> _onAdRequested, _onLoadSuccess, _onLoadFail, _onAdOpen, _onAdClose, _onViewSuccess,
      _onViewFail, _onRewardGranted;
  eng::Ref<eng::Button> _button;
  bool _canShowAd = false;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void SetIndex(int adIndex) { _adIndex = adIndex; }
  void SetReload(bool reload) { _reload = reload; }
  void LoadAd();
  void DisplayAd();

 protected:
  enum class Kind { Interstitial, Rewarded, RewardedInterstitial };
  explicit AdButton(Kind kind) : kind_(kind) {}

 private:
  Kind kind_;
};

class InterstitialAdButton : public AdButton {
 public:
  InterstitialAdButton() : AdButton(Kind::Interstitial) {}
};
class RewardedAdButton : public AdButton {
 public:
  RewardedAdButton() : AdButton(Kind::Rewarded) {}
};
class RewardedInterstitialAdButton : public AdButton {
 public:
  RewardedInterstitialAdButton() : AdButton(Kind::RewardedInterstitial) {}
};

namespace network_c {

// Shows network C's interstitial on a press and carries on (`_action`) however it ends.
class InterstitialButton : public eng::Component {
 public:
  std::string _buttonClickEvent, _adUnavailableEvent, _adOpenEvent, _adCloseEvent, _adClickEvent,
      _adShowEvent, _adFailEvent;
  eng::Event<> _action;

  void Awake() override;
  void Click();
};

// Shows network C's rewarded video on a press; `_reward` when it was earned.
class RewardedButton : public eng::Component {
 public:
  bool _handleInteractivity = true;
  std::string _buttonClickEvent, _buttonClickOnlineEvent, _buttonClickOfflineEvent,
      _adUnavailableEvent, _adOpenEvent, _adCloseEvent, _adRewardEvent, _adClickEvent, _adFailEvent;
  eng::Event<> _reward;
  eng::Ref<eng::Button> _button;

  void Awake() override;
  void OnDestroy() override;
  void Click();

 private:
  eng::ListenerId available_ = 0, unavailable_ = 0;
};

// Hides its object `_duration` seconds after each time it is shown.
class Loading : public eng::Component {
 public:
  float _duration = 2.f;
  void OnEnable() override;
};

}  // namespace network_c

}  // namespace golf
