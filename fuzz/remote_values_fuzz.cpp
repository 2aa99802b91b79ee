// The remote configuration server's answer: any body is checked without a crash,
// and every value kept respects the bounds the game relies on.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "platform/sdk/remote_config/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Start();
  using eng::sdk::RemoteConfig;
  std::map<std::string, std::string> values;
  std::string fetchTime, error;
  if (!eng::sdk::ParseRemoteValues(fuzz::Text(data, size), values, fetchTime, error)) return 0;
  if (values.size() > RemoteConfig::kMaxKeys || fetchTime.size() > 64) __builtin_trap();
  for (const auto& [key, value] : values)
    if (key.empty() || key.size() > RemoteConfig::kMaxKeyLength ||
        value.size() > RemoteConfig::kMaxValueLength)
      __builtin_trap();
  return 0;
}
