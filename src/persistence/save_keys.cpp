#include "persistence/save_keys.h"

#include "platform/core/log.h"
#include "platform/storage/stored_settings.h"

namespace golf {

using eng::StoredSettings;

int IntKey::Get() const { return StoredSettings::GetInt(key, defaultValue); }
int IntKey::Get(int otherDefault) const { return StoredSettings::GetInt(key, otherDefault); }
void IntKey::Set(int value) const {
  StoredSettings::SetInt(key, value);
  if (flushed) StoredSettings::Save();
}
bool IntKey::Exists() const { return StoredSettings::HasKey(key); }
void IntKey::Delete() const {
  StoredSettings::DeleteKey(key);
  if (flushed) StoredSettings::Save();
}

float FloatKey::Get() const { return StoredSettings::GetFloat(key, defaultValue); }
void FloatKey::Set(float value) const { StoredSettings::SetFloat(key, value); }
bool FloatKey::Exists() const { return StoredSettings::HasKey(key); }

std::string RecordKey::Get() const { return StoredSettings::GetString(key); }
void RecordKey::Set(std::string_view text) const {
  StoredSettings::SetString(key, text);
  StoredSettings::Save();
}
bool RecordKey::Exists() const { return StoredSettings::HasKey(key); }
void RecordKey::Delete() const {
  StoredSettings::DeleteKey(key);
  StoredSettings::Save();
}

eng::DateTime DateTimeKey::Get() const {
  if (!StoredSettings::HasKey(key)) return eng::Clock::Now();
  const std::string text = StoredSettings::GetString(key);
  if (auto parsed = eng::DateTime::Parse(text)) return *parsed;
  eng::Log::Warning("save", "stored \"", key, "\" is not a date-time (\"", text,
                    "\"); reading it as now");
  return eng::Clock::Now();
}
void DateTimeKey::Set(const eng::DateTime& value) const {
  StoredSettings::SetString(key, value.ToString());
}
bool DateTimeKey::Exists() const { return StoredSettings::HasKey(key); }

namespace SaveKeys {

IntKey KitAds(std::string_view kitCode) { return {"kit_" + std::string(kitCode) + "_ads", 0}; }
IntKey TrailAds(std::string_view trailKey) { return {"trail_" + std::string(trailKey) + "_ads", 0}; }
IntKey TrailOwned(std::string_view trailKey) { return {"trail_" + std::string(trailKey), 0}; }
DateTimeKey FreeReward(int slot) { return {"Free Reward " + std::to_string(slot)}; }

}  // namespace SaveKeys

}  // namespace golf
