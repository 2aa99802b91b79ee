/*
 * Decides where ad fills come from and which display shows them, takes a loaded ad through its
 * single showing, and runs delayed callbacks. A request goes to whatever AdFillSource::Get picks
 * at that moment; the resulting LoadedAd later hands a view to the installed display. Failures
 * found here are posted to the main thread, so a caller's callback does not run inside its own
 * call. The source and display sit in one shared state that a reset hook clears.
 */
#include "platform/sdk/ads/ad_service.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/sdk/ads/http_fill_source.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {

// Refuses everything, as a phone without connection gets no ads.
class OfflineFillSource final : public AdFillSource {
 public:
  void Request(const std::string&, AdFormat, const std::string&, Done done) override {
    Engine::Get().PostToMainThread([done = std::move(done)] {
      AdFill fill;
      fill.reason = "no connection";
      done(fill);
    });
  }
};

struct State {
  std::unique_ptr<AdFillSource> source;
  OfflineFillSource offline;
  HttpFillSource http;
  AdDisplay* display = nullptr;
};
// Built on first use, so start-up code in other source files can reach it whatever the
// initialisation order.
State& S() {
  static State s;
  return s;
}
// The display is only forgotten, not deleted, because it is not owned here.
ResetHook resetAds{"AdService", [] {
                     S().source.reset();
                     S().display = nullptr;
                   }};

// Keeps the networks' timers on a hidden object that lives for the run.
class AdTimers : public Component {
 public:
  static Ref<AdTimers> instance;
  // The callback is taken by value so that it lives in the coroutine across the wait.
  static Routine After(float seconds, std::function<void()> fn) {
    co_await WaitForSecondsRealtime{seconds};
    fn();
  }
};
Ref<AdTimers> AdTimers::instance;
ResetHook resetTimers{"AdTimers", [] { AdTimers::instance.reset(); }};
TypeRegistration<AdTimers> reg("AdTimers", [](auto&) {});

}  // namespace

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded_interstitial";
    case AdFormat::AppOpen:
      return "app_open";
  }
  return "unknown";
}

const char* EventName(AdScreenEvent event) {
  switch (event) {
    case AdScreenEvent::Opened:
      return "opened";
    case AdScreenEvent::Impression:
      return "impression";
    case AdScreenEvent::Rewarded:
      return "rewarded";
    case AdScreenEvent::Clicked:
      return "clicked";
    case AdScreenEvent::Closed:
      return "closed";
    case AdScreenEvent::FailedToShow:
      return "failed_to_show";
  }
  return "unknown";
}

AdFillSource& AdFillSource::Get() {
  // Chosen anew on each call, so a later Install affects the next request. The reference to an
  // installed source is good only until it is replaced or reset.
  if (S().source) return *S().source;
  if (ServicesEndpoint::configured()) return S().http;
  return S().offline;
}
void AdFillSource::Install(std::unique_ptr<AdFillSource> source) { S().source = std::move(source); }
bool AdFillSource::installed() { return S().source != nullptr || ServicesEndpoint::configured(); }

AdDisplay* AdDisplay::Get() { return S().display; }
void AdDisplay::Install(AdDisplay* display) { S().display = display; }

LoadedAd::LoadedAd(std::string network, AdFormat format, std::string unit, AdFill fill)
    : network_(std::move(network)),
      format_(format),
      unit_(std::move(unit)),
      fill_(std::move(fill)) {}

bool LoadedAd::Show(AdDisplay::Report report) {
  auto fail = [&report](const char* why) {
    Log::Warning("ads", why);
    // Copies the callback, since the posted task runs after Show has returned.
    Engine::Get().PostToMainThread([report] { report(AdScreenEvent::FailedToShow); });
    return false;
  };
  if (shown_) return fail("this ad was already shown");
  // Set before the remaining checks, so an attempt that fails for want of a free display uses the
  // ad up too.
  shown_ = true;
  if (fill_.failsToShow) return fail("the ad's creative could not be shown");
  AdDisplay* display = AdDisplay::Get();
  if (!display) return fail("no ad screen to show the ad on");
  FullScreenAdView view{network_, format_, unit_, fill_.adId, fill_.adSource, fill_.duration};
  // A fill without a duration runs 3 seconds for an app-open ad and 5 for other formats.
  if (view.duration <= 0) view.duration = format_ == AdFormat::AppOpen ? 3.f : 5.f;
  if (!display->ShowFullScreen(view, report)) return fail("another ad is on screen");
  return true;
}

void RunAfter(float seconds, std::function<void()> fn) {
  // Created on first use, and again after a reset has cleared the reference.
  if (!AdTimers::instance) {
    GameObject* go = GameObject::Create("Ad Timers");
    DontDestroyOnLoad(go);
    AdTimers::instance = go->AddComponent<AdTimers>();
  }
  AdTimers::instance->StartCoroutine(AdTimers::After(seconds, std::move(fn)));
}

}  // namespace eng::sdk
