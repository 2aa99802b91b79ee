/*
 * Tells blank save text from real text, and records damaged text twice: a shortened line in the
 * log and the whole text appended to a file.
 */
#include "persistence/stored_record.h"

#include <fstream>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/storage/data_files.h"

namespace golf {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

void ReportDamagedRecord(std::string_view what, std::string_view reason, std::string_view text,
                         std::string_view fallback) {
  constexpr size_t kShown = 120;
  // Only the log line is cut, at 120 bytes plus dots; the file below gets the full text.
  const std::string shown =
      text.size() > kShown ? std::string(text.substr(0, kShown)) + "..." : std::string(text);
  eng::Log::Warning("save", what, " is damaged (", reason, "): \"", shown, "\"; ", fallback,
                    "; the damaged text is kept in damaged_records.txt");
  const auto file = eng::DataFiles::InData("damaged_records.txt");
  // Append mode keeps earlier entries, and binary mode writes line ends inside the text unchanged.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << eng::Clock::Now().ToString() << '\t' << what << '\t' << reason << '\t' << text << '\n';
  if (!out) eng::Log::Warning("save", "could not write ", file.string());
}

}  // namespace golf
