#pragma once
// A small ad world for tests: a fill source that answers per network and format as
// told (filled, refused, broken creative), records every request with the game time
// it came at, and the whole advertisement set-up built on top of it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/sdk/ads/ad_service.h"
#include "platform/sdk/consent/consent_client.h"
#include "platform/sdk/services_endpoint.h"
#include "services/ads/ad_screen.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_setup.h"
#include "services/remote_config/remote_config_manager.h"
#include "support/engine_test.h"

namespace golf::testing_ads {

using eng::sdk::AdFill;
using eng::sdk::AdFormat;

struct FillRequest {
  std::string network;
  AdFormat format;
  std::string unit;
  float at;  // game seconds
};

class FakeFillSource : public eng::sdk::AdFillSource {
 public:
  // What each network and format answers; absent: refused.
  std::map<std::pair<std::string, AdFormat>, AdFill> answers;
  std::vector<FillRequest>* log = nullptr;

  void Request(const std::string& network, AdFormat format, const std::string& unit,
               Done done) override {
    if (log) log->push_back({network, format, unit, eng::Time::time});
    AdFill fill;
    fill.reason = "no fill";
    if (auto it = answers.find({network, format}); it != answers.end()) fill = it->second;
    eng::Engine::Get().PostToMainThread([done = std::move(done), fill] { done(fill); });
  }
};

inline AdFill Filled(const std::string& source, double value = 0.0015, bool broken = false) {
  AdFill f;
  f.filled = true;
  f.adId = source + "-creative";
  f.adSource = source;
  f.value = value;
  f.failsToShow = broken;
  return f;
}

// Answers at once that no consent is needed.
class NoConsentNeeded : public eng::sdk::ConsentClient {
 public:
  void RequestInfo(bool, InfoCallback done) override {
    done({.required = false, .status = "not_required"});
  }
  void Submit(bool, SubmitCallback done) override { done(""); }
};

class AdsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    // A configured address with no connection watcher running: the device's report counts.
    eng::sdk::ServicesEndpoint::Set("http://127.0.0.1:9");
    auto source = std::make_unique<FakeFillSource>();
    fills = source.get();
    fills->log = &requests;
    eng::sdk::AdFillSource::Install(std::move(source));
    eng::sdk::ConsentClient::Install(std::make_unique<NoConsentNeeded>());
  }

  void Fill(const std::string& network, AdFormat format, AdFill fill) {
    fills->answers[{network, format}] = fill;
  }

  // Builds the ad objects and lets the networks start and load.
  void Start(const AdsSetup& setup = {}, float seconds = 3.f) {
    BuildAdServices(setup);
    Seconds(seconds);
  }
  void Seconds(float s, float dt = 1.f / 30.f) {
    const int n = static_cast<int>(s / dt + 0.5f);
    Frames(n, dt);
  }

  std::vector<std::string> Events() const {
    RemoteConfigManager* rc = RemoteConfigManager::Main.get();
    return rc ? rc->offlineEvents() : std::vector<std::string>{};
  }
  std::vector<std::string> EventsSince(size_t from) const {
    auto all = Events();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }
  size_t EventCount() const { return Events().size(); }
  static bool Contains(const std::vector<std::string>& v, const std::string& e) {
    return std::find(v.begin(), v.end(), e) != v.end();
  }
  std::vector<FillRequest> RequestsFor(const std::string& network, AdFormat format) const {
    std::vector<FillRequest> out;
    for (auto& r : requests)
      if (r.network == network && r.format == format) out.push_back(r);
    return out;
  }
  AdScreen& Screen() { return *AdScreen::Main; }
  const eng::sdk::FullScreenAdView* OnScreen() {
    return AdScreen::Main && AdScreen::Main->showing() ? &*AdScreen::Main->showing() : nullptr;
  }

  FakeFillSource* fills = nullptr;
  std::vector<FillRequest> requests;
};

}  // namespace golf::testing_ads
