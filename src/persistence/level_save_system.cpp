#include "persistence/level_save_system.h"

#include <limits>
#include <string>
#include <vector>

#include "persistence/stored_record.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/storage/data_files.h"

namespace golf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "save";

void Write(const fs::path& file, bool open) {
  eng::DataFiles::WriteTextAtomic(file,
                                  eng::JsonRecord::Write(LevelSaveSystem::LevelAvailability{open}));
}

enum class FileState { Missing, Blank, Record };

// Reads one level file. Damaged text is reported, kept beside the file and then
// treated as blank.
FileState Read(const fs::path& file, bool& open) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return FileState::Missing;
  const auto text = eng::DataFiles::ReadText(file);
  if (!text) return FileState::Blank;  // unreadable: logged by ReadText
  if (IsBlank(*text)) return FileState::Blank;
  std::string why;
  if (auto record = eng::JsonRecord::Read<LevelSaveSystem::LevelAvailability>(*text, &why)) {
    open = record->isLevelAvailable;
    return FileState::Record;
  }
  eng::DataFiles::KeepDamagedCopy(file);
  eng::Log::Warning(
      kLog, "level file ", file.filename().string(), " is damaged (", why,
      "); it takes the answer of the next level like an empty file; a copy is kept as ",
      file.filename().string(), ".damaged");
  return FileState::Blank;
}

}  // namespace

fs::path LevelSaveSystem::Folder() {
  fs::path folder = eng::Application::persistentDataPath();
  folder += "/LevelsData";
  return folder;
}

fs::path LevelSaveSystem::LevelFile(int modeIndex, int levelIndex) {
  fs::path file = Folder();
  // levelIndex + 1 in 64 bits: an index is used unchanged, even the largest.
  file += "/level" + std::to_string(modeIndex) + "_" +
          std::to_string(static_cast<long long>(levelIndex) + 1) + "Data.json";
  return file;
}

bool LevelSaveSystem::CheckLevelAvailability(int modeIndex, int levelIndex) {
  if (levelIndex == 0) return true;
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  if (ec) eng::Log::Warning(kLog, "could not create ", Folder().string(), ": ", ec.message());

  // Walk the chain of blank files forward to the first level that answers (a record,
  // or a missing file, which is created closed); every blank file on the way takes
  // that answer. Done as a loop so a long chain cannot exhaust the stack.
  std::vector<fs::path> blanks;
  bool answer = false;
  for (long long index = levelIndex;; ++index) {
    if (index == 0) {
      answer = true;  // the chain reached a first level (from a negative index)
      break;
    }
    const fs::path file = LevelFile(modeIndex, int(index));
    const FileState state = Read(file, answer);
    if (state == FileState::Record) break;
    if (state == FileState::Missing) {
      answer = false;
      Write(file, false);
      break;
    }
    blanks.push_back(file);
    if (index == std::numeric_limits<int>::max()) {
      answer = false;
      break;
    }
  }
  for (const fs::path& file : blanks) Write(file, answer);
  return answer;
}

void LevelSaveSystem::UnlockLevel(int modeIndex, int levelIndex) {
  if (CheckLevelAvailability(modeIndex, levelIndex)) return;
  Write(LevelFile(modeIndex, levelIndex), true);
}

void LevelSaveSystem::ResetLevelProgress() {
  std::error_code ec;
  const fs::path folder = Folder();
  if (!fs::exists(folder, ec)) return;
  fs::remove_all(folder, ec);
  if (ec) eng::Log::Warning(kLog, "could not delete ", folder.string(), ": ", ec.message());
}

}  // namespace golf
