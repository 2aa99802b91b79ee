#include "platform/sdk/consent/consent_client.h"

#include "platform/core/reset_hooks.h"

namespace eng::sdk {

namespace {
std::unique_ptr<ConsentClient>& Slot() {
  static std::unique_ptr<ConsentClient> client;
  return client;
}
ResetHook resetConsent{"ConsentClient", [] { Slot().reset(); }};
}  // namespace

ConsentClient* ConsentClient::Get() { return Slot().get(); }
void ConsentClient::Install(std::unique_ptr<ConsentClient> client) { Slot() = std::move(client); }

}  // namespace eng::sdk
