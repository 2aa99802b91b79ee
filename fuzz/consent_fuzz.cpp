// The consent service's answer: any status and body give consent information or
// an error, never a crash, and the form's texts keep their bounds.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/sdk/consent/http_consent_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Start();
  // The first byte picks the status: mostly success, sometimes a server error.
  const int status = size > 0 && data[0] < 32 ? 500 : 200;
  const eng::sdk::ConsentInfo info = eng::sdk::HttpConsentClient::Parse(
      status, fuzz::Text(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0), "");
  if (!info.error.empty()) return 0;
  if (info.status.empty() || info.status.size() > 200) __builtin_trap();
  if (info.form &&
      (info.form->text.size() > 4000 || info.form->accept.empty() || info.form->decline.empty()))
    __builtin_trap();
  return 0;
}
