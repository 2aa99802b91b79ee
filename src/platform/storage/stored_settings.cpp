/*
 * Keeps typed key/value settings in memory and mirrors them to one text file: a header line, then
 * one JSON object per line. The first access loads the file, setters change only the map and mark
 * it dirty, and a later flush rewrites the whole file through DataFiles. All access goes through
 * one static Store guarded by its mutex. Loaded() is the gate to the values: it loads them again
 * whenever the data directory has changed. Having one entry per line lets a damaged file give up
 * its readable lines while only the broken ones are lost.
 */
#include "platform/storage/stored_settings.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <variant>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/storage/data_files.h"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kLog = "storage";
constexpr int kFormatVersion = 1;

using Value = std::variant<int, float, std::string>;

// The mutex is recursive because locked functions call others that lock again, such as Loaded()
// calling Save(). The file path is remembered so that a change of data directory is noticed and
// pending values still go to the file they came from. The transparent comparison lets a
// string_view be looked up without building a string.
struct Store {
  std::recursive_mutex mutex;
  bool loaded = false;
  fs::path file;
  std::map<std::string, Value, std::less<>> values;
  bool dirty = false;
};

Store& S() {
  static Store s;
  return s;
}

ResetHook resetStore{"StoredSettings", [] { StoredSettings::DiscardInMemoryState(); }};

// JSON has no numbers for NaN and the infinities, so they are written as words that ReadFloat
// turns back. Other values widen to double exactly and narrow back to the same float.
Json FloatJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return double(f);
}

bool ReadFloat(const Json& j, float& out) {
  if (j.is_number()) {
    out = float(j.get<double>());
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

// One entry line; false when it is not a valid entry.
bool ParseEntry(const std::string& line, std::string& key, Value& value) {
  // Parsing without exceptions gives a discarded value for bad text, so a cut line is just counted
  // as broken. The first of i, f and s that is present decides the type; if its value is unfit the
  // line is refused, without trying the others.
  Json j = Json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  auto k = j.find("k");
  if (k == j.end() || !k->is_string()) return false;
  key = k->get<std::string>();
  if (auto i = j.find("i"); i != j.end()) {
    if (!i->is_number_integer()) return false;
    const auto v = i->get<long long>();
    // For example, 3000000000 exceeds the int maximum of 2147483647, so the line is refused rather
    // than stored as a wrapped number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = int(v);
    return true;
  }
  if (auto f = j.find("f"); f != j.end()) {
    float v = 0.f;
    if (!ReadFloat(*f, v)) return false;
    value = v;
    return true;
  }
  if (auto s = j.find("s"); s != j.end()) {
    if (!s->is_string()) return false;
    value = s->get<std::string>();
    return true;
  }
  return false;
}

// The header's format version, or nothing when the line is not a header.
std::optional<long long> HeaderVersion(const std::string& line) {
  // Entry lines as written by Serialise have no "store" member, so they are not mistaken for a
  // header.
  Json j = Json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("store") || !j.contains("version"))
    return std::nullopt;
  const Json& v = j["version"];
  // A version that is not a whole number counts as unknown.
  return v.is_number_integer() ? v.get<long long>() : -1;
}

void LoadFrom(Store& s, const fs::path& file) {
  // Everything held in memory is dropped here, so pending changes must be saved before this call.
  // Marking the store loaded even when there is no file keeps later accesses from reading the disk
  // again.
  s.values.clear();
  s.dirty = false;
  s.file = file;
  s.loaded = true;
  const auto text = DataFiles::ReadText(file);
  if (!text) return;  // a fresh installation
  if (text->empty()) return;

  std::istringstream in(*text);
  std::string line;
  int recovered = 0;
  int broken = 0;
  bool first = true;
  bool headerSeen = false;
  long long version = kFormatVersion;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Only the first non-empty line may be the header. If it is not one, it is still tried as an
    // entry, so a file that lost its header keeps its first key.
    if (first) {
      first = false;
      if (auto v = HeaderVersion(line)) {
        headerSeen = true;
        version = *v;
        continue;
      }
    }
    std::string key;
    Value value;
    if (ParseEntry(line, key, value)) {
      // When a key appears twice, the later line wins.
      s.values.insert_or_assign(std::move(key), std::move(value));
      ++recovered;
    } else {
      ++broken;
    }
  }
  // Serialise ends every line with a newline, so a missing one at the end means the file was cut
  // short. A good header, one whole entry and then {"k":"na gives 1 recovered, 1 broken and
  // truncated.
  const bool truncated = text->back() != '\n';
  if (version != kFormatVersion) {
    // Another version of the game wrote this file: what reads as entries is kept,
    // and the file itself is kept aside before it is rewritten in this version.
    DataFiles::KeepDamagedCopy(file);
    Log::Warning(kLog, "stored settings file ", file.string(), " has format version ", version,
                 " but this game reads version ", kFormatVersion, ": read ", recovered, " keys, ",
                 broken, " unreadable lines; a copy is kept as ", file.filename().string(),
                 ".damaged");
    // Marked dirty so that the next flush rewrites the file in the current format even if no
    // setting changes.
    s.dirty = true;
    return;
  }
  if (broken == 0 && headerSeen && !truncated) return;

  DataFiles::KeepDamagedCopy(file);
  Log::Warning(kLog, "stored settings file ", file.string(), " is damaged",
               truncated ? " (truncated)" : "", headerSeen ? "" : " (no header)", ": recovered ",
               recovered, " keys, ", broken, " unreadable lines; a copy is kept as ",
               file.filename().string(), ".damaged and a clean file will be written");
  s.dirty = true;
}

// Called with the mutex held.
Store& Loaded() {
  Store& s = S();
  const fs::path file = Application::persistentDataPath() / StoredSettings::kFileName;
  if (s.loaded && s.file == file) return s;
  if (s.loaded && s.dirty) {
    // The data directory moved: what was pending belongs to the old place.
    std::error_code ec;
    // Save writes to the remembered s.file, not to the new location. The folder check matters
    // because the write would otherwise create a deleted folder again.
    if (fs::exists(s.file.parent_path(), ec)) StoredSettings::Save();
  }
  LoadFrom(s, file);
  return s;
}

// Line breaks inside strings are escaped by dump, so an entry stays on one line as LoadFrom
// requires. The map is sorted, so equal contents give equal text. The header is written even with
// no values, and such a file loads as undamaged.
std::string Serialise(const Store& s) {
  std::string out;
  out += Json{{"store", "stored settings"}, {"version", kFormatVersion}}.dump();
  out += '\n';
  for (const auto& [key, value] : s.values) {
    nlohmann::ordered_json line;
    line["k"] = key;
    if (auto* i = std::get_if<int>(&value))
      line["i"] = *i;
    else if (auto* f = std::get_if<float>(&value))
      line["f"] = FloatJson(*f);
    else
      line["s"] = std::get<std::string>(value);
    // Invalid UTF-8 in a stored string is replaced rather than failing the flush.
    out += line.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

// Takes the lock itself, unlike Get. The load must come before the change, or a later first load
// would wipe the new value. Setting a key may also change its type, as the whole variant is
// replaced.
template <class T>
void Set(std::string_view key, T value) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), Value(std::move(value)));
  else
    it->second = Value(std::move(value));
  s.dirty = true;
}

// Call with the mutex held, and copy the result before releasing it: the pointer leads into the
// map. A key stored with another type counts as absent, with no conversion, so after SetInt of 1
// GetFloat gives its default.
template <class T>
const T* Get(std::string_view key) {
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// Flushes pending changes on quit, at engine shutdown and every few seconds.
class StoredSettingsSystem final : public EngineSystem {
 public:
  StoredSettingsSystem() {
    quitListener_ = Application::quitting().AddListener([] { StoredSettings::SaveIfDirty(); });
    lastFlush_ = Time::unscaledTime;
  }
  // The listener goes first so that it cannot fire after this object is gone; the final save then
  // catches changes made after the quit event.
  ~StoredSettingsSystem() override {
    Application::quitting().RemoveListener(quitListener_);
    StoredSettings::SaveIfDirty();
  }
  void EndFrame() override {
    if (Time::unscaledTime - lastFlush_ < StoredSettings::kFlushInterval) return;
    // Reset before saving, so a failed save is tried again after a full interval rather than on
    // every frame.
    lastFlush_ = Time::unscaledTime;
    StoredSettings::SaveIfDirty();
  }

 private:
  ListenerId quitListener_ = 0;
  float lastFlush_ = 0.f;
};

SystemRegistration registerSystem{"StoredSettings", 900,
                                  [] { return std::make_unique<StoredSettingsSystem>(); }};

}  // namespace

int StoredSettings::GetInt(std::string_view key, int defaultValue) {
  std::lock_guard lock(S().mutex);
  const int* v = Get<int>(key);
  return v ? *v : defaultValue;
}

void StoredSettings::SetInt(std::string_view key, int value) { Set(key, value); }

float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
  std::lock_guard lock(S().mutex);
  const float* v = Get<float>(key);
  return v ? *v : defaultValue;
}

void StoredSettings::SetFloat(std::string_view key, float value) { Set(key, value); }

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
  std::lock_guard lock(S().mutex);
  const std::string* v = Get<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool StoredSettings::HasKey(std::string_view key) {
  std::lock_guard lock(S().mutex);
  return Loaded().values.contains(key);
}

StoredType StoredSettings::TypeOf(std::string_view key) {
  std::lock_guard lock(S().mutex);
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return StoredType::None;
  // The cases follow the order of the alternatives in Value and must change together with it.
  switch (it->second.index()) {
    case 0:
      return StoredType::Int;
    case 1:
      return StoredType::Float;
    default:
      return StoredType::String;
  }
}

// Returns copies in sorted order, so the caller may delete keys while going through them.
std::vector<std::string> StoredSettings::Keys() {
  std::lock_guard lock(S().mutex);
  std::vector<std::string> keys;
  for (const auto& [key, value] : Loaded().values) keys.push_back(key);
  return keys;
}

void StoredSettings::DeleteKey(std::string_view key) {
  std::lock_guard lock(S().mutex);
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void StoredSettings::DeleteAll() {
  std::lock_guard lock(S().mutex);
  Store& s = Loaded();
  s.values.clear();
  s.dirty = true;
}

// Writes even when nothing has changed. The dirty mark is cleared only after a successful write,
// which is what makes the next flush try again.
bool StoredSettings::Save() {
  std::lock_guard lock(S().mutex);
  Store& s = S();
  if (!s.loaded) Loaded();
  if (!DataFiles::WriteTextAtomic(s.file, Serialise(s))) {
    Log::Warning(kLog, "stored settings not saved; will retry at the next flush");
    return false;
  }
  s.dirty = false;
  return true;
}

// Does not trigger a load: a store that was never loaded has nothing to write and counts as
// success.
bool StoredSettings::SaveIfDirty() {
  std::lock_guard lock(S().mutex);
  Store& s = S();
  if (!s.loaded || !s.dirty) return true;
  return Save();
}

bool StoredSettings::HasUnsavedChanges() {
  std::lock_guard lock(S().mutex);
  return S().loaded && S().dirty;
}

// Follows the current data directory, so it can differ from the store's remembered file until the
// next access reloads.
fs::path StoredSettings::FilePath() { return Application::persistentDataPath() / kFileName; }

// Drops unsaved changes without writing them; the next access reads the file again.
void StoredSettings::DiscardInMemoryState() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  s.loaded = false;
  s.dirty = false;
  s.file.clear();
}

}  // namespace eng
