/*
 * Posts the two steps of a review flow to the services server and turns each answer into a
 * ReviewResult. Both steps go through Call, which checks the answer's shape; the reviewInfo from
 * the request is passed by the caller to the launch.
 */
#include "platform/sdk/review/review_service.h"

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {
using nlohmann::json;

void Call(const std::string& path, json body, ReviewService::Callback done) {
  const std::string url = ServicesEndpoint::Endpoint(path);
  if (url.empty()) {
    done({.ok = false, .errorCode = ReviewService::kErrorNoConnection});
    return;
  }
  net::HttpClient::Shared().PostJson(url, body.dump(), [done](const net::HttpResponse& r) {
    if (!r.ok()) {
      // A status of 404 is passed on as 404; with no status at all the code is kErrorNoConnection.
      done({.ok = false, .errorCode = r.status > 0 ? r.status : ReviewService::kErrorNoConnection});
      return;
    }
    const json answer = json::parse(r.body, nullptr, false);
    // Bad JSON is caught here too, as a discarded value is no object. The object test must come
    // first, because value() throws on other types.
    if (!answer.is_object() || !answer.value("ok", json()).is_boolean()) {
      done({.ok = false, .errorCode = ReviewService::kErrorBadAnswer});
      return;
    }
    ReviewResult result;
    result.ok = answer["ok"].get<bool>();
    if (!result.ok) {
      const json code = answer.value("errorCode", json());
      result.errorCode =
          code.is_number_integer() ? code.get<int>() : ReviewService::kErrorBadAnswer;
    }
    const json info = answer.value("reviewInfo", json());
    // Information that is no text or exceeds 256 bytes is left empty, which RequestReviewFlow then
    // reports as kErrorBadAnswer.
    if (info.is_string() && info.get_ref<const std::string&>().size() <= 256)
      result.reviewInfo = info.get<std::string>();
    done(result);
  });
}
}  // namespace

void ReviewService::RequestReviewFlow(Callback done) {
  Call("/v1/review/request", json::object(), [done](const ReviewResult& r) {
    // A successful request must carry the information the launch needs.
    if (r.ok && r.reviewInfo.empty()) return done({.ok = false, .errorCode = kErrorBadAnswer});
    done(r);
  });
}

void ReviewService::LaunchReviewFlow(const std::string& reviewInfo, Callback done) {
  Call("/v1/review/launch", json{{"reviewInfo", reviewInfo}}, std::move(done));
}

}  // namespace eng::sdk
