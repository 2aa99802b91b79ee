#include "platform/sdk/ads/http_fill_source.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {
using nlohmann::json;
constexpr size_t kMaxText = 200;
constexpr double kRequestTimeout = 8.0;

AdFill Refused(std::string reason) {
  AdFill f;
  f.reason = std::move(reason);
  return f;
}

std::string Text(const json& o, const char* key, const std::string& fallback = "") {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return fallback;
  return it->get<std::string>().substr(0, kMaxText);
}
}  // namespace

AdFill HttpFillSource::Parse(int status, const std::string& body,
                             const std::string& transportError) {
  if (!transportError.empty()) return Refused("no answer from the ad server: " + transportError);
  if (status < 200 || status >= 300)
    return Refused("the ad server answered " + std::to_string(status));
  const json answer = json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object())
    return Refused("the ad server's answer is not a JSON object");
  auto filled = answer.find("filled");
  if (filled == answer.end() || !filled->is_boolean())
    return Refused("the ad server's answer has no \"filled\"");
  if (!filled->get<bool>()) return Refused(Text(answer, "reason", "no fill"));
  AdFill f;
  f.filled = true;
  f.adId = Text(answer, "adId");
  f.adSource = Text(answer, "adSource");
  f.currency = Text(answer, "currency", "USD");
  f.precision = Text(answer, "precision");
  if (auto v = answer.find("value"); v != answer.end() && v->is_number()) {
    const double value = v->get<double>();
    if (std::isfinite(value) && value >= 0 && value < 1000) f.value = value;
  }
  if (auto b = answer.find("failsToShow"); b != answer.end() && b->is_boolean())
    f.failsToShow = b->get<bool>();
  if (auto d = answer.find("durationSeconds"); d != answer.end() && d->is_number()) {
    const double seconds = d->get<double>();
    if (std::isfinite(seconds) && seconds > 0 && seconds <= 60)
      f.duration = static_cast<float>(seconds);
  }
  return f;
}

void HttpFillSource::Request(const std::string& network, AdFormat format, const std::string& unit,
                             Done done) {
  const std::string url = ServicesEndpoint::Endpoint("/v1/ads/request");
  const json body = {{"network", network}, {"format", FormatName(format)}, {"unit", unit}};
  net::HttpClient::Shared().PostJson(
      url, body.dump(),
      [done = std::move(done), network, unit](const net::HttpResponse& r) {
        AdFill fill = Parse(r.status, r.body, r.error);
        if (!fill.filled && r.ok() == false)
          Log::Warning("ads", "network ", network, " unit ", unit, ": ", fill.reason);
        done(fill);
      },
      kRequestTimeout);
}

}  // namespace eng::sdk
