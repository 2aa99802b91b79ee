#include "platform/sdk/consent/http_consent_client.h"

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {
using nlohmann::json;
constexpr size_t kMaxTitle = 200;
constexpr size_t kMaxText = 4000;
constexpr double kTimeout = 8.0;

std::string Text(const json& o, const char* key, size_t limit) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return "";
  return it->get<std::string>().substr(0, limit);
}
}  // namespace

ConsentInfo HttpConsentClient::Parse(int status, const std::string& body,
                                     const std::string& transportError) {
  ConsentInfo info;
  if (!transportError.empty())
    return info.error = "consent service unreachable: " + transportError, info;
  if (status < 200 || status >= 300)
    return info.error = "consent service answered " + std::to_string(status), info;
  const json answer = json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object() || !answer.contains("required") ||
      !answer["required"].is_boolean())
    return info.error = "consent service answer is not of the expected shape", info;
  info.required = answer["required"].get<bool>();
  info.status = Text(answer, "status", kMaxTitle);
  if (info.status.empty()) info.status = info.required ? "required" : "not_required";
  if (auto f = answer.find("form"); f != answer.end() && f->is_object()) {
    ConsentForm form{Text(*f, "title", kMaxTitle), Text(*f, "text", kMaxText),
                     Text(*f, "accept", kMaxTitle), Text(*f, "decline", kMaxTitle)};
    if (form.accept.empty()) form.accept = "Accept";
    if (form.decline.empty()) form.decline = "Decline";
    if (!form.title.empty() || !form.text.empty()) info.form = form;
  }
  return info;
}

void HttpConsentClient::RequestInfo(bool underAgeOfConsent, InfoCallback done) {
  std::string url = ServicesEndpoint::Endpoint("/v1/consent");
  if (underAgeOfConsent) url += "?underAge=true";
  net::HttpClient::Shared().Get(
      url,
      [done = std::move(done)](const net::HttpResponse& r) {
        done(Parse(r.status, r.body, r.error));
      },
      kTimeout);
}

void HttpConsentClient::Submit(bool accepted, SubmitCallback done) {
  const json body = {{"answer", accepted ? "accept" : "decline"}};
  net::HttpClient::Shared().PostJson(
      ServicesEndpoint::Endpoint("/v1/consent"), body.dump(),
      [done = std::move(done)](const net::HttpResponse& r) {
        done(r.ok() ? std::string()
                    : "consent answer not delivered: " +
                          (r.error.empty() ? std::to_string(r.status) : r.error));
      },
      kTimeout);
}

}  // namespace eng::sdk
