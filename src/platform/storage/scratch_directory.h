#pragma once
// A directory of a run's own under the system's temporary folder, removed when the
// run ends:
//
//   auto scratch = eng::ScratchDirectory::Create("minigolf-run");
//   Application::SetPersistentDataPath(scratch->path());
//
// A run that dies without cleaning up (a crash, a kill) leaves its directory
// behind; the next Create with the same prefix removes every such directory. A
// directory counts as abandoned when nobody holds the lock on its "owner.lock"
// file: the lock is held for the life of the run and the system drops it when the
// process ends, however it ends.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class ScratchDirectory {
 public:
  // Null (and the reason logged) when no directory could be made.
  static std::unique_ptr<ScratchDirectory> Create(std::string_view prefix);
  // Removes abandoned directories "<prefix>-*" in `parent`; returns how many.
  static int RemoveAbandoned(std::string_view prefix, const std::filesystem::path& parent =
                                                          std::filesystem::temp_directory_path());

  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static constexpr std::string_view kLockFile = "owner.lock";

 private:
  ScratchDirectory(std::filesystem::path path, int lockFd)
      : path_(std::move(path)), lockFd_(lockFd) {}

  std::filesystem::path path_;
  int lockFd_ = -1;
};

}  // namespace eng
