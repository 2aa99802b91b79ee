/*
 * Turns button clicks into ad requests for two ad networks and reports what happens to each ad as
 * scene events. The first network's buttons share AdButton, which picks the AdManager call by kind
 * and does nothing while AdManager::Main is absent. The network_c buttons go through static Show
 * calls instead and log named events before raising their own. Callbacks hold an eng::Ref and test
 * it when they run, because an ad can finish after its button is gone.
 */
#include "services/ads/ad_buttons.h"

#include "platform/core/reflection.h"
#include "platform/ui/selectable.h"
#include "services/ads/ad_manager.h"
#include "services/ads/network_c_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
template <class T>
void RegisterAdButton(eng::TypeBuilder<T>& t) {
  t.Field("_adIndex", &T::_adIndex)
      .Field("_reload", &T::_reload)
      .Field("_canShowAd", &T::_canShowAd);
  t.Method("LoadAd", &T::LoadAd).Method("DisplayAd", &T::DisplayAd);
}
eng::TypeRegistration<InterstitialAdButton> regI("InterstitialAdButton",
                                                 [](auto& t) { RegisterAdButton(t); });
eng::TypeRegistration<RewardedAdButton> regR("RewardedAdButton",
                                             [](auto& t) { RegisterAdButton(t); });
eng::TypeRegistration<RewardedInterstitialAdButton> regRI("RewardedInterstitialAdButton",
                                                          [](auto& t) { RegisterAdButton(t); });
eng::TypeRegistration<network_c::InterstitialButton> regCI("InterstitialButton", [](auto& t) {
  t.Method("Click", &network_c::InterstitialButton::Click);
});
eng::TypeRegistration<network_c::RewardedButton> regCR("RewardedButton", [](auto& t) {
  t.Field("_handleInteractivity", &network_c::RewardedButton::_handleInteractivity);
  t.Method("Click", &network_c::RewardedButton::Click);
});
eng::TypeRegistration<network_c::Loading> regL("Loading", [](auto& t) {
  t.Field("_duration", &network_c::Loading::_duration);
});

// Raises a scene event from a callback, if the button is still there.
template <class B>
AdCallback Raise(B* self, eng::Event<> B::*event) {
  // The reference is taken now but tested only when the callback runs. Taking the event as a
  // member pointer lets one helper serve both networks' button classes.
  eng::Ref<B> ref(self);
  return [ref, event] {
    if (ref) ((*ref).*event).Invoke();
  };
}

// An empty name means no event is wanted, so remote config isn't touched at all.
void LogNamed(const std::string& name) {
  if (!name.empty()) RemoteConfigManager::Ensure().LogEvent(name);
}
// Logs first, then runs the follow-up. The name is copied into the callback, so logging still
// works after the button that owned the string is destroyed.
AdCallback Logs(const std::string& name, AdCallback then = {}) {
  return [name, then] {
    LogNamed(name);
    Run(then);
  };
}
}  // namespace

// Network A.

void AdButton::Awake() {
  _button = GetComponent<eng::Button>();
  if (_button) {
    eng::Ref<AdButton> self(this);
    _button->onClick.AddListener([self] {
      if (self) self->DisplayAd();
    });
  }
  // Created loads once here, Enable loads on each OnEnable, and Instant leaves loading to the
  // click in DisplayAd.
  if (_loadingType == LoadingTypes::Created) LoadAd();
}

void AdButton::OnEnable() {
  if (_loadingType == LoadingTypes::Enable) LoadAd();
}

// Overwrites both _canShowAd and the button's interactable state on each update, so a value set
// elsewhere doesn't last. The check takes no _adIndex: it asks the manager as a whole, not about
// this button's ad.
void AdButton::Update() {
  _canShowAd = AdManager::Main && AdManager::Main->CanShowAd();
  if (_button) _button->interactable = _canShowAd;
}

void AdButton::LoadAd() {
  AdManager* m = AdManager::Main.get();
  if (!m) return;
  const AdLoadCallbacks load{Raise(this, &AdButton::_onAdRequested),
                             Raise(this, &AdButton::_onLoadSuccess),
                             Raise(this, &AdButton::_onLoadFail)};
  switch (kind_) {
    case Kind::Interstitial:
      m->LoadInterstitialAd(_adIndex, load);
      break;
    case Kind::Rewarded:
      m->LoadRewardedAd(_adIndex, load);
      break;
    case Kind::RewardedInterstitial:
      m->LoadRewardedInterstitialAd(_adIndex, load);
      break;
  }
}

void AdButton::DisplayAd() {
  AdManager* m = AdManager::Main.get();
  if (!m) return;
  const AdLoadCallbacks load{Raise(this, &AdButton::_onAdRequested),
                             Raise(this, &AdButton::_onLoadSuccess),
                             Raise(this, &AdButton::_onLoadFail)};
  // Interstitials grant nothing, so their reward callback stays empty.
  AdShowCallbacks show{
      Raise(this, &AdButton::_onAdOpen), Raise(this, &AdButton::_onAdClose),
      Raise(this, &AdButton::_onViewSuccess), Raise(this, &AdButton::_onViewFail),
      kind_ == Kind::Interstitial ? AdCallback{} : Raise(this, &AdButton::_onRewardGranted)};
  // Instant loads and shows in one call, so it passes the load callbacks and ignores _reload.
  // Otherwise the ad was requested earlier: a Rewarded button set to Enable calls LoadRewardedAd
  // in OnEnable, then DisplayRewardedAd with _reload on the click.
  const bool instant = _loadingType == LoadingTypes::Instant;
  switch (kind_) {
    case Kind::Interstitial:
      if (instant)
        m->InstantInterstitialAd(_adIndex, load, show);
      else
        m->DisplayInterstitialAd(_adIndex, _reload, show);
      break;
    case Kind::Rewarded:
      if (instant)
        m->InstantRewardedAd(_adIndex, load, show);
      else
        m->DisplayRewardedAd(_adIndex, _reload, show);
      break;
    case Kind::RewardedInterstitial:
      if (instant)
        m->InstantRewardedInterstitialAd(_adIndex, load, show);
      else
        m->DisplayRewardedInterstitialAd(_adIndex, _reload, show);
      break;
  }
}

namespace network_c {

void InterstitialButton::Awake() {
  if (auto* button = GetComponent<eng::Button>()) {
    eng::Ref<InterstitialButton> self(this);
    button->onClick.AddListener([self] {
      if (self) self->Click();
    });
  }
}

void InterstitialButton::Click() {
  LogNamed(_buttonClickEvent);
  // Unavailable, closed and failed all lead to _action, so whatever follows the ad goes ahead even
  // when none was shown. Open, click and show are only logged.
  AdCallback carryOn = Raise(this, &InterstitialButton::_action);
  Interstitial::Show(true, Logs(_adUnavailableEvent, carryOn), Logs(_adOpenEvent),
                     Logs(_adCloseEvent, carryOn), Logs(_adClickEvent), Logs(_adShowEvent),
                     Logs(_adFailEvent, carryOn));
}

void RewardedButton::Awake() {
  _button = GetComponent<eng::Button>();
  if (_button) {
    eng::Ref<RewardedButton> self(this);
    _button->onClick.AddListener([self] {
      if (self) self->Click();
    });
    if (_handleInteractivity) {
      // The starting state has to be read here, since the two listeners only report later changes.
      _button->interactable = Rewarded::Ready();
      available_ = Rewarded::OnAvailable.AddListener([self] {
        if (self && self->_button) self->_button->interactable = true;
      });
      unavailable_ = Rewarded::OnUnavailable.AddListener([self] {
        if (self && self->_button) self->_button->interactable = false;
      });
    }
  }
}

// The listeners sit on static events that outlive this button, so they are removed by handle. The
// handles are only set when _handleInteractivity is on and a button was found, hence the checks.
void RewardedButton::OnDestroy() {
  if (available_) Rewarded::OnAvailable.RemoveListener(available_);
  if (unavailable_) Rewarded::OnUnavailable.RemoveListener(unavailable_);
}

void RewardedButton::Click() {
  LogNamed(_buttonClickEvent);
  const bool online = NetworkCManager::Main && NetworkCManager::Main->CanShowAd();
  // A missing manager counts as offline. The result only chooses which event is logged; Show is
  // called either way.
  LogNamed(online ? _buttonClickOnlineEvent : _buttonClickOfflineEvent);
  // Only the reward callback raises _reward. Closing, failing or having no ad is logged and grants
  // nothing.
  Rewarded::Show(Logs(_adRewardEvent, Raise(this, &RewardedButton::_reward)),
                 Logs(_adUnavailableEvent), Logs(_adOpenEvent), Logs(_adCloseEvent),
                 Logs(_adClickEvent), Logs(_adFailEvent));
}

// Hides its own object once _duration has passed, starting a new wait each time it is enabled.
void Loading::OnEnable() {
  eng::Ref<Loading> self(this);
  Invoke(
      [self] {
        if (self) self->gameObject().SetActive(false);
      },
      _duration);
}

}  // namespace network_c

}  // namespace golf
