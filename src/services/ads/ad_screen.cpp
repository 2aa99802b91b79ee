/*
 * Draws the ads the SDK asks for and reports their progress back to it. Awake installs the screen
 * as the SDK's display and builds a hidden panel; ShowFullScreen fills the panel, pauses the game
 * and keeps the report callback, Update counts down, and Close resumes the game and reports the
 * end. A set ad_ means an ad is up, and only one full-screen ad can be up at a time. Banners are
 * separate: they have their own canvas, are keyed by network and unit, and neither pause the game
 * nor report events.
 */
#include "services/ads/ad_screen.h"

#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/ui/ui_builder.h"
#include "services/ads/overlay_pause.h"

namespace golf {

namespace ui = eng::ui;
using eng::sdk::AdFormat;
using eng::sdk::AdScreenEvent;

namespace {
eng::ResetHook resetScreen{"AdScreen", [] { AdScreen::Main.reset(); }};
eng::TypeRegistration<AdScreen> reg("AdScreen", [](auto& t) {
  t.Method("Close", &AdScreen::Close).Method("Finish", &AdScreen::Finish);
});

constexpr int kAdSortingOrder = 1000;     // above everything, the consent form included
constexpr int kBannerSortingOrder = 850;  // above the game's screens, below full-screen ads
constexpr float kPointsToCanvas = 3.f;    // 360 points across a 1080-unit canvas

std::string NetworkLabel(const std::string& network) { return "Network " + network; }

std::string FormatLabel(AdFormat f) {
  switch (f) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::RewardedInterstitial:
      return "Rewarded interstitial";
    case AdFormat::AppOpen:
      return "App open";
  }
  return "";
}

bool RewardedFormat(AdFormat f) {
  return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

// A bright colour picked from the ad's identity, so each creative looks its own.
eng::Color CreativeColor(const std::string& seed, float shift) {
  // The hash is stable within a run, so the same ad keeps its colour while the game is running.
  const size_t h = std::hash<std::string>{}(seed);
  const float hue = static_cast<float>(h % 360) / 360.f + shift;
  auto channel = [hue](float offset) {
    const float x = std::fmod(hue + offset, 1.f);
    // The cosine keeps each channel between 0.15 and 0.95, and the offsets of about a third of a
    // turn set the three channels apart.
    return 0.55f + 0.4f * std::cos(6.2831853f * x);
  };
  return {channel(0.f), channel(0.33f), channel(0.67f), 1.f};
}

std::string Key(const std::string& network, const std::string& unit) {
  return network + "/" + unit;
}
}  // namespace

void AdScreen::Awake() {
  // A duplicate leaves before Install, so the first screen remains the SDK's display. OnDestroy
  // makes the same comparison and does nothing for it.
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  eng::sdk::AdDisplay::Install(this);
  // Built now, not from inside the button press that first shows an ad.
  Build();
}

void AdScreen::OnDestroy() {
  if (Main.get() != this) return;
  // Uninstalls only itself, in case another display has been installed since.
  if (eng::sdk::AdDisplay::Get() == this) eng::sdk::AdDisplay::Install(nullptr);
  // Balances the Begin of an ad still showing; otherwise the game would stay paused after the
  // screen is gone.
  if (ad_) OverlayPause::End();
  Main.reset();
}

void AdScreen::Build() {
  // The canvas is placed in the persistent scene, apart from whichever game scene is loaded. Its
  // parts are created once, and each ad only changes their texts, colour and visibility.
  eng::Scene& scene = eng::Engine::Get().persistentScene();
  eng::Canvas* canvas = ui::CreateCanvas("Ad Canvas", kAdSortingOrder, &scene);
  panel_ = &canvas->gameObject();
  eng::GameObject& root = canvas->gameObject();
  creative_ = ui::CreateImage(root, "Creative", ui::Place::Fill(), "ui/white");
  ui::CreateImage(root, "Shade", ui::Place::Fill(), "ui/gradient",
                  eng::Color(0.05f, 0.05f, 0.2f, 0.45f));
  ui::CreateImage(root, "Glow", ui::Place::Centered({0, 260}, {1100, 1100}), "ui/glow",
                  eng::Color(1, 1, 1, 0.35f));
  auto* badge = ui::CreateImage(root, "Badge", ui::Place::At({0, 1}, {110, -90}, {150, 70}),
                                "ui/pill", eng::Color::Bytes(255, 204, 0));
  ui::CreateText(badge->gameObject(), "Text", ui::Place::Fill(), "AD", 40,
                 eng::Color::Bytes(40, 40, 40));
  advertiser_ =
      ui::CreateText(root, "Advertiser", ui::Place::Centered({0, 360}, {980, 200}), "", 96);
  auto* card = ui::CreateImage(root, "Card", ui::Place::Centered({0, -60}, {860, 420}), "ui/panel",
                               eng::Color(1, 1, 1, 0.92f));
  format_ = ui::CreateText(card->gameObject(), "Format", ui::Place::Top(-60, {780, 110}), "", 64,
                           eng::Color::Bytes(38, 52, 84));
  unit_ = ui::CreateText(card->gameObject(), "Unit", ui::Place::Centered({0, -40}, {780, 80}), "",
                         36, eng::Color::Bytes(110, 120, 140), eng::TextAnchor::MiddleCenter,
                         eng::FontStyle::Normal);
  hint_ = ui::CreateText(card->gameObject(), "Hint", ui::Place::Bottom(50, {780, 80}), "", 40,
                         eng::Color::Bytes(70, 150, 60));
  // The longer hints shrink to stay on their one line instead of losing their end.
  hint_->resizeTextForBestFit = true;
  hint_->resizeTextMinSize = 24;
  hint_->resizeTextMaxSize = 40;
  // The creative's call to action; the ad itself is all the player can tap here.
  auto* cta = ui::CreateImage(root, "Call To Action", ui::Place::Centered({0, -420}, {560, 150}),
                              "ui/pill", eng::Color::Bytes(255, 204, 0));
  cta->raycastTarget = false;
  ui::CreateText(cta->gameObject(), "Text", ui::Place::Fill(), "PLAY NOW", 60,
                 eng::Color::Bytes(40, 40, 40));
  dial_ = ui::CreateRadialDial(root, "Countdown", ui::Place::At({1, 1}, {-110, -100}, {120, 120}),
                               eng::Color(1, 1, 1, 0.9f));
  countdown_ = ui::CreateText(dial_->gameObject(), "Seconds", ui::Place::Fill(), "", 52,
                              eng::Color::Bytes(40, 40, 40));
  close_ =
      ui::CreateIconButton(root, "Close Button", ui::Place::At({1, 1}, {-110, -250}, {120, 120}),
                           "icon/close", eng::Color(0.1f, 0.1f, 0.12f, 0.75f));
  close_->onClick.AddListener([this] { Close(); });
  panel_->SetActive(false);
}

bool AdScreen::ShowFullScreen(const eng::sdk::FullScreenAdView& ad, Report report) {
  // A refusal changes nothing and does not keep the new callback, so the ad already showing goes
  // on undisturbed.
  if (ad_) return false;
  if (!panel_) Build();
  ad_ = ad;
  report_ = std::move(report);
  // The floor of half a second matches the one in Refresh, where it also prevents a division by
  // zero for a duration of 0.
  remaining_ = std::max(ad.duration, 0.5f);
  rewarded_ = false;
  // Rewarded and app-open ads can be closed from the start, a rewarded one then without its
  // reward. A plain interstitial shows its cross only when the countdown ends.
  closeable_ = RewardedFormat(ad.format) || ad.format == AdFormat::AppOpen;
  creative_->color = CreativeColor(ad.adSource + ad.adId, 0.f);
  advertiser_->SetText(ad.adSource.empty() ? "Sponsored" : ad.adSource);
  format_->SetText(FormatLabel(ad.format));
  unit_->SetText(NetworkLabel(ad.network) + "  |  unit " + ad.unit);
  hint_->SetText(RewardedFormat(ad.format)        ? "Watch to the end for your reward"
                 : ad.format == AdFormat::AppOpen ? "Tap the cross to continue to the game"
                                                  : "");
  panel_->SetActive(true);
  Refresh();
  OverlayPause::Begin();
  eng::Log::Info("ads", "ad on screen: network ", ad.network, ", ", eng::sdk::FormatName(ad.format),
                 ", unit ", ad.unit);
  eng::Ref<AdScreen> self(this);
  // Cleared before the post, so that this ad reports its own opening. If the ad is closed before
  // the post runs, Close has already reported the opening and the post finds ad_ empty.
  opened_ = false;
  eng::Engine::Get().PostToMainThread([self] {
    if (self && self->ad_) self->ReportOpened();
  });
  return true;
}

// The network hears that the ad is up once it is drawn, never from inside its own
// show call.
void AdScreen::ReportOpened() {
  // Called from the post, Complete and Close; whichever comes first reports, and the others do
  // nothing.
  if (opened_ || !report_) return;
  opened_ = true;
  // A copy, because a handler may close the ad during the first event. That clears report_, while
  // the copy stays valid for the second.
  Report r = report_;
  r(AdScreenEvent::Opened);
  r(AdScreenEvent::Impression);
}

void AdScreen::Update() {
  if (!ad_) return;
  // Reaching zero does not close the ad. Complete runs once, as remaining_ is then 0, and the
  // screen waits for the player's press.
  if (remaining_ > 0) {
    remaining_ -= eng::Time::unscaledDeltaTime;  // the game's time stands still under the ad
    if (remaining_ <= 0) Complete();
  }
  Refresh();
}

void AdScreen::Complete() {
  // Puts Opened ahead of Rewarded even when Finish is called before the posted report has run.
  ReportOpened();
  remaining_ = 0;
  closeable_ = true;
  // rewarded_ limits the reward to one per ad: Finish called after the countdown has ended comes
  // through here again without granting a second.
  if (ad_ && RewardedFormat(ad_->format) && !rewarded_) {
    rewarded_ = true;
    if (report_) report_(AdScreenEvent::Rewarded);
    hint_->SetText("Reward earned!");
  }
}

void AdScreen::Refresh() {
  if (!ad_ || !panel_) return;
  const float total = std::max(ad_->duration, 0.5f);
  dial_->SetFillAmount(remaining_ / total);
  dial_->gameObject().SetActive(remaining_ > 0);
  // Rounding up keeps the counter at 1 until the time is over. With 6.2 s left of 15, the dial is
  // about 41% full and the text reads 7.
  countdown_->SetText(std::to_string(static_cast<int>(std::ceil(remaining_))));
  close_->gameObject().SetActive(closeable_);
}

void AdScreen::Close() {
  if (!ad_) return;
  ReportOpened();
  // The callback is moved out and the ad, panel and pause are all cleared before Closed is
  // reported, so the handler may show another ad straight away. Reported earlier, that request
  // would be refused because ad_ was still set.
  Report report = std::move(report_);
  report_ = nullptr;
  ad_.reset();
  panel_->SetActive(false);
  OverlayPause::End();
  if (report) report(AdScreenEvent::Closed);
}

void AdScreen::Finish() {
  if (!ad_) return;
  // Jumps to the end of the ad, so a rewarded format grants its reward before it closes. If the
  // reward handler closes the ad itself, the Close below finds nothing to do.
  Complete();
  Close();
}

void AdScreen::ShowBanner(const eng::sdk::BannerAdView& banner) {
  if (!bannerCanvas_) {
    eng::Scene& scene = eng::Engine::Get().persistentScene();
    bannerCanvas_ = &ui::CreateCanvas("Banner Canvas", kBannerSortingOrder, &scene)->gameObject();
  }
  const std::string key = Key(banner.network, banner.unit);
  // Replaces a banner with the same key. Without this, the old strip would stay on screen with no
  // record left to remove it by.
  HideBanner(banner.network, banner.unit);
  const float height = banner.size.y * kPointsToCanvas;
  // A width of zero or less selects the strip that spans the canvas. A banner of 320 x 50 points
  // becomes 960 x 150 canvas units.
  const float width = banner.size.x <= 0 ? 0.f : banner.size.x * kPointsToCanvas;
  const bool top = banner.position == eng::sdk::BannerPosition::Top;
  ui::Place place{
      {0, top ? 1.f : 0.f}, {1, top ? 1.f : 0.f}, {0, 0}, {0, height}, {0.5f, top ? 1.f : 0.f}};
  if (width > 0)
    place = top ? ui::Place::Top(0, {width, height}) : ui::Place::Bottom(0, {width, height});
  auto* strip =
      ui::CreateImage(*bannerCanvas_, "Banner " + key, place, "ui/white", banner.background);
  eng::GameObject& s = strip->gameObject();
  ui::CreateImage(s, "Creative", ui::Place::Fill(8), "ui/rounded_small",
                  CreativeColor(banner.adSource + banner.adId, 0.1f));
  const std::string network = NetworkLabel(banner.network);
  // Avoids naming the network twice: an empty source, or one equal to the network's label, gives
  // just the label followed by "banner".
  const std::string label = banner.adSource.empty() || banner.adSource == network
                                ? network + " banner"
                                : banner.adSource + "  |  " + network;
  // The text size follows the strip's height within 24 to 48: a height of 150 gives 42, and a
  // height of 60 would give 16 and is raised to 24.
  ui::CreateText(s, "Text", ui::Place{{0, 0}, {1, 1}, {40, 0}, {-200, -24}, {0.5f, 0.5f}}, label,
                 static_cast<int>(std::clamp(height * 0.28f, 24.f, 48.f)), eng::Color::White());
  auto* badge = ui::CreateImage(s, "Badge", ui::Place::At({0, 0.5f}, {60, 0}, {84, 44}), "ui/pill",
                                eng::Color::Bytes(255, 204, 0));
  ui::CreateText(badge->gameObject(), "Text", ui::Place::Fill(), "AD", 28,
                 eng::Color::Bytes(40, 40, 40));
  banners_[key] = {banner, &s};
}

void AdScreen::HideBanner(const std::string& network, const std::string& unit) {
  auto it = banners_.find(Key(network, unit));
  // An unknown banner is not an error; ShowBanner relies on this the first time it shows a key.
  if (it == banners_.end()) return;
  // The strip may already have been destroyed along with its canvas; the record is erased either
  // way.
  if (it->second.object) eng::Destroy(it->second.object.get());
  banners_.erase(it);
}

std::vector<eng::sdk::BannerAdView> AdScreen::banners() const {
  std::vector<eng::sdk::BannerAdView> out;
  // Returns copies of the views, so the caller may show or hide banners while going through the
  // list.
  for (auto& [key, strip] : banners_) out.push_back(strip.view);
  return out;
}

}  // namespace golf
