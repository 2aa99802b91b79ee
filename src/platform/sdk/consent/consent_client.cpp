#include "platform/sdk/consent/consent_client.h"

#include "platform/core/reset_hooks.h"
#include "platform/sdk/consent/http_consent_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {
std::unique_ptr<ConsentClient>& Slot() {
  static std::unique_ptr<ConsentClient> client;
  return client;
}
ResetHook resetConsent{"ConsentClient", [] { Slot().reset(); }};
}  // namespace

ConsentClient* ConsentClient::Get() {
  if (Slot()) return Slot().get();
  static HttpConsentClient http;
  return ServicesEndpoint::configured() ? &http : nullptr;
}
void ConsentClient::Install(std::unique_ptr<ConsentClient> client) { Slot() = std::move(client); }

}  // namespace eng::sdk
