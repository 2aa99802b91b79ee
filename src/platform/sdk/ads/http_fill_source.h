#pragma once
// Ad fills from the services server: POST /v1/ads/request with the network, format
// and unit; the answer is a fill or a refusal. Anything else (no answer, an error
// status, a body of the wrong shape) counts as a refusal with the reason logged.

#include <string>

#include "platform/sdk/ads/ad_service.h"

namespace eng::sdk {

class HttpFillSource final : public AdFillSource {
 public:
  void Request(const std::string& network, AdFormat format, const std::string& unit,
               Done done) override;

  // The fill in a server answer; a refusal with the reason when the body is not one.
  static AdFill Parse(int status, const std::string& body, const std::string& transportError);
};

}  // namespace eng::sdk
