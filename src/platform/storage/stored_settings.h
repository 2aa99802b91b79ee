#pragma once
// The persistent key-value store ("stored settings"): int, float and string values
// under case-sensitive keys, kept in memory and written to one file in the
// persistent data directory.
//
//   StoredSettings::SetInt("level", 3);
//   int level = StoredSettings::GetInt("level", 1);
//   StoredSettings::Save();     // explicit flush: the whole store, atomically
//
// Values keep their type: a key holding an int read with GetFloat or GetString
// answers the default, and a Set of another type replaces the value and its type.
// Without an explicit Save, changes reach the disk on quit, when the engine shuts
// down, or on the flush timer (every few seconds of real time while changes are
// pending); a process killed before that loses them.
//
// File: "stored_settings.jsonl" in the persistent data directory, one JSON object
// per line: a header line, then one line per key in key order:
//   {"store":"stored settings","version":1}
//   {"k":"level","i":3}
//   {"k":"Sound Volume","f":0.75}
//   {"k":"Player Coins","s":"{\"coins\":500}"}
// Lines are independent, so a damaged or truncated file loses only the lines it
// broke: the store starts from what can be read, logs a warning, keeps a copy of
// the damaged file ("stored_settings.jsonl.damaged") and writes a clean file on
// the next flush.
//
// The store follows Application::persistentDataPath(): when the path changes (a
// test, --data-dir) the store is read again from the new place. Thread-safe.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class StoredType { None, Int, Float, String };

class StoredSettings {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static StoredType TypeOf(std::string_view key);
  static std::vector<std::string> Keys();  // sorted
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the whole store now (temporary file, sync, rename, sync of the folder).
  // Returns false when the file system refused; the changes stay pending and the
  // previous file is intact.
  static bool Save();
  // Save() when there are unsaved changes; what the quit handler and timer call.
  static bool SaveIfDirty();
  static bool HasUnsavedChanges();

  static std::filesystem::path FilePath();
  static constexpr std::string_view kFileName = "stored_settings.jsonl";
  // Real seconds between timer flushes while changes are pending.
  static constexpr float kFlushInterval = 5.f;

  // Forgets everything in memory without saving, as if the process had ended; the
  // next access reads the file again. Used by the reset hooks and crash tests.
  static void DiscardInMemoryState();
};

}  // namespace eng
