// The stored-settings file: any bytes on disk are read without a crash, and what
// was read survives a save and a fresh read unchanged (same keys, types and values).
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <variant>

#include "fuzz_support.h"
#include "platform/storage/stored_settings.h"

namespace {

using Value = std::variant<int, float, std::string>;

std::map<std::string, Value> Snapshot() {
  std::map<std::string, Value> out;
  for (const std::string& key : eng::StoredSettings::Keys()) {
    switch (eng::StoredSettings::TypeOf(key)) {
      case eng::StoredType::Int:
        out[key] = eng::StoredSettings::GetInt(key);
        break;
      case eng::StoredType::Float:
        out[key] = eng::StoredSettings::GetFloat(key);
        break;
      case eng::StoredType::String:
        out[key] = eng::StoredSettings::GetString(key);
        break;
      case eng::StoredType::None:
        __builtin_trap();  // listed but absent
    }
  }
  return out;
}

bool Same(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Start();
  const auto file = eng::StoredSettings::FilePath();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  eng::StoredSettings::DiscardInMemoryState();
  const auto before = Snapshot();
  if (!eng::StoredSettings::Save()) __builtin_trap();
  eng::StoredSettings::DiscardInMemoryState();
  const auto after = Snapshot();
  // Text read from the file is valid UTF-8 (lines that are not are dropped as
  // damage), so everything must come back exactly.
  if (before.size() != after.size()) __builtin_trap();
  for (const auto& [key, value] : before) {
    auto it = after.find(key);
    if (it == after.end() || !Same(value, it->second)) __builtin_trap();
  }
  return 0;
}
