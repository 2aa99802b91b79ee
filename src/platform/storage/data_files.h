#pragma once
// Small file helpers for the persistent data directory.
//
// WriteTextAtomic never leaves a half-written file behind: the text goes to a
// temporary file beside the target ("<name>.tmp"), is synced to disk, renamed over
// the target, and the folder is synced so the rename itself survives a power cut.
// A crash at any point leaves either the old file or the new one; a stale
// temporary file is removed by the next write and never read. Whatever stands in
// the temporary file's place, a symbolic link included, is removed rather than
// written through.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DataFiles {
 public:
  // The persistent data directory joined with a relative path ("LevelsData/x.json").
  static std::filesystem::path InData(const std::filesystem::path& relative);

  // The whole file as text; nullopt when it is missing or cannot be read (the
  // reason is logged unless the file is simply missing).
  static std::optional<std::string> ReadText(const std::filesystem::path& file);

  // Atomic replace, as described above. Creates missing parent folders. Returns
  // false (and logs why) when the file system refuses; the old file is then intact.
  static bool WriteTextAtomic(const std::filesystem::path& file, std::string_view text);

  // Copies a damaged file next to itself as "<name>.damaged" (replacing an older
  // copy), so that what it held is not lost when the file is rewritten.
  static void KeepDamagedCopy(const std::filesystem::path& file);

  // Test seam for crash simulation: called after the temporary file is complete
  // and synced, just before the rename. A test may end the process here.
  static void SetBeforeRenameHook(std::function<void(const std::filesystem::path& temp)> hook);

  static std::filesystem::path TempPathFor(const std::filesystem::path& file);
};

}  // namespace eng
