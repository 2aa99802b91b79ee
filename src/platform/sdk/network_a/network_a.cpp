#include "platform/sdk/network_a/network_a.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng::sdk::network_a {

namespace {
struct State {
  bool initialized = false;
  bool initializing = false;
  Event<AppState> appState;
  ListenerId pauseListener = 0;
};
State& S() {
  static State s;
  return s;
}
ResetHook resetNetworkA{"NetworkA", [] { S() = {}; }};

AdValue ValueOf(const AdFill& fill) {
  return {static_cast<int64_t>(std::llround(fill.value * 1e6)), fill.currency, fill.precision};
}
}  // namespace

void MobileAds::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
  if (S().initialized || S().initializing) return;
  S().initializing = true;
  Engine::Get().PostToMainThread([done = std::move(done)] {
    S().initializing = false;
    S().initialized = true;
    const std::vector<AdapterStatus> adapters = {{"NetworkA.Mediation", true}};
    if (done) done(adapters);
  });
}

bool MobileAds::initialized() { return S().initialized; }

void MobileAds::SetRaiseAdEventsOnMainThread(bool) {
  // Every event of this client already comes on the main thread.
}

void MainThreadExecutor::Post(std::function<void()> fn) {
  Engine::Get().PostToMainThread(std::move(fn));
}

void FullScreenAd::Load(AdFormat format, const std::string& unitId, const AdRequest&,
                        LoadDone done) {
  AdFillSource::Get().Request(kNetworkName, format, unitId,
                              [format, unitId, done = std::move(done)](const AdFill& fill) {
                                if (!fill.filled) {
                                  done(nullptr, fill.reason.empty() ? "no fill" : fill.reason);
                                  return;
                                }
                                done(std::make_shared<FullScreenAd>(format, unitId, fill), "");
                              });
}

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId, AdFill fill)
    : ad_(kNetworkName, format, std::move(unitId), std::move(fill)) {}

bool FullScreenAd::CanShowAd() const { return !destroyed_ && ad_.CanShow(); }

ResponseInfo FullScreenAd::GetResponseInfo() const {
  return {ad_.fill().adSource, ad_.fill().adId};
}

void FullScreenAd::Destroy() { destroyed_ = true; }

void FullScreenAd::Show(std::function<void(const Reward&)> onReward) {
  if (destroyed_) {
    OnAdFullScreenContentFailed.Invoke("the ad was destroyed");
    return;
  }
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  ad_.Show([weak, onReward = std::move(onReward)](AdScreenEvent e) {
    std::shared_ptr<FullScreenAd> self = weak.lock();
    if (!self) return;
    switch (e) {
      case AdScreenEvent::Opened:
        self->OnAdFullScreenContentOpened.Invoke();
        break;
      case AdScreenEvent::Impression:
        self->OnAdImpressionRecorded.Invoke();
        self->OnAdPaid.Invoke(ValueOf(self->ad_.fill()));
        break;
      case AdScreenEvent::Rewarded:
        if (onReward) onReward(Reward{});
        break;
      case AdScreenEvent::Clicked:
        self->OnAdClicked.Invoke();
        break;
      case AdScreenEvent::Closed:
        self->OnAdFullScreenContentClosed.Invoke();
        break;
      case AdScreenEvent::FailedToShow:
        self->OnAdFullScreenContentFailed.Invoke("the ad failed to show");
        break;
    }
  });
}

BannerView::BannerView(std::string unitId, BannerSize size, BannerPosition position)
    : size_(size), unitId_(std::move(unitId)), position_(position) {}

BannerView::~BannerView() { Destroy(); }

ResponseInfo BannerView::GetResponseInfo() const {
  return fill_ ? ResponseInfo{fill_->adSource, fill_->adId} : ResponseInfo{};
}

void BannerView::LoadAd(const AdRequest&) {
  std::weak_ptr<bool> alive = alive_;
  AdFillSource::Get().Request(
      kNetworkName, AdFormat::Banner, unitId_, [this, alive](const AdFill& fill) {
        if (alive.expired()) return;
        if (!fill.filled) {
          OnBannerAdLoadFailed.Invoke(fill.reason.empty() ? "no fill" : fill.reason);
          return;
        }
        fill_ = fill;
        OnBannerAdLoaded.Invoke();
        Show();
        OnAdImpressionRecorded.Invoke();
        OnAdPaid.Invoke(ValueOf(fill));
      });
}

void BannerView::Show() {
  if (!fill_) return;
  AdDisplay* display = AdDisplay::Get();
  if (!display) return;
  BannerAdView view{kNetworkName, unitId_, fill_->adId, fill_->adSource, position_};
  view.size = size_ == BannerSize::MediumRectangle    ? Vec2{300, 250}
              : size_ == BannerSize::AnchoredAdaptive ? Vec2{0, 60}
                                                      : Vec2{320, 50};
  display->ShowBanner(view);
  visible_ = true;
}

void BannerView::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (AdDisplay* display = AdDisplay::Get()) display->HideBanner(kNetworkName, unitId_);
}

void BannerView::Destroy() {
  Hide();
  fill_.reset();
}

void BannerView::SetPosition(BannerPosition position) {
  position_ = position;
  if (visible_) Show();
}

Event<AppState>& AppStateEventNotifier::AppStateChanged() {
  if (!S().pauseListener)
    S().pauseListener = Application::pauseChanged().AddListener([](bool paused) {
      S().appState.Invoke(paused ? AppState::Background : AppState::Foreground);
    });
  return S().appState;
}

}  // namespace eng::sdk::network_a
