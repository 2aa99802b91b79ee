#pragma once
// The consent service on the services server: GET /v1/consent for the status and
// form, POST /v1/consent with the player's answer.

#include "platform/sdk/consent/consent_client.h"

namespace eng::sdk {

class HttpConsentClient final : public ConsentClient {
 public:
  void RequestInfo(bool underAgeOfConsent, InfoCallback done) override;
  void Submit(bool accepted, SubmitCallback done) override;

  // The consent information in a server answer; `error` set when it is not one.
  static ConsentInfo Parse(int status, const std::string& body, const std::string& transportError);
};

}  // namespace eng::sdk
