#pragma once
// Reading a save record from its stored text. Missing, empty or white-space text is
// "absent" (the stores then start from their initial record). Text that is not JSON
// of the record's shape is "damaged": it is logged with the key and the reason, and
// appended to "damaged_records.txt" in the data directory so nothing is lost
// before the store writes its fallback over it.

#include <optional>
#include <string>
#include <string_view>

#include "persistence/save_keys.h"
#include "platform/storage/json_record.h"

namespace golf {

bool IsBlank(std::string_view text);

// Logs and keeps a copy of damaged text; `what` names the key or file.
void ReportDamagedRecord(std::string_view what, std::string_view reason, std::string_view text,
                         std::string_view fallback);

template <eng::JsonRecordType R>
std::optional<R> ReadStoredRecord(const RecordKey& key, std::string_view fallback) {
  const std::string text = key.Get();
  if (IsBlank(text)) return std::nullopt;
  std::string why;
  if (auto record = eng::JsonRecord::Read<R>(text, &why)) return record;
  ReportDamagedRecord("stored \"" + std::string(key.key) + "\"", why, text, fallback);
  return std::nullopt;
}

}  // namespace golf
