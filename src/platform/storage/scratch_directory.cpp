#include "platform/storage/scratch_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "files";

// A directory without a lock file is taken for abandoned only after this long: a
// run that has just made its directory takes the lock a moment later.
constexpr auto kUnlockedGrace = std::chrono::minutes(10);

// True when the directory's owner is gone: its lock file can be locked by us, or
// it has had none for a while (a run killed before it took its lock).
bool Abandoned(const fs::path& dir) {
  const fs::path lock = dir / ScratchDirectory::kLockFile;
  const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return false;
    std::error_code ec;
    const auto made = fs::last_write_time(dir, ec);
    return !ec && fs::file_time_type::clock::now() - made > kUnlockedGrace;
  }
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

int ScratchDirectory::RemoveAbandoned(std::string_view prefix, const fs::path& parent) {
  const std::string start = std::string(prefix) + "-";
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& dir = it->path();
    if (!dir.filename().string().starts_with(start)) continue;
    // Only real directories of our own user; links are never followed.
    std::error_code statEc;
    if (!fs::is_directory(fs::symlink_status(dir, statEc))) continue;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
    if (!Abandoned(dir)) continue;
    std::error_code rmEc;
    fs::remove_all(dir, rmEc);
    if (rmEc)
      Log::Warning(kLog, "could not remove the abandoned ", dir.string(), ": ", rmEc.message());
    else
      ++removed;
  }
  return removed;
}

std::unique_ptr<ScratchDirectory> ScratchDirectory::Create(std::string_view prefix) {
  std::error_code ec;
  const fs::path parent = fs::temp_directory_path(ec);
  if (ec) {
    Log::Error(kLog, "no temporary folder: ", ec.message());
    return nullptr;
  }
  if (const int n = RemoveAbandoned(prefix, parent); n > 0)
    Log::Info(kLog, "removed ", n, " temporary folders left by runs that did not finish");
  std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    Log::Error(kLog, "could not make a temporary folder in ", parent.string(), ": ",
               std::strerror(errno));
    return nullptr;
  }
  const fs::path dir = pattern;
  const fs::path lock = dir / kLockFile;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Log::Error(kLog, "could not lock the temporary folder ", dir.string(), ": ",
               std::strerror(errno));
    if (fd >= 0) ::close(fd);
    fs::remove_all(dir, ec);
    return nullptr;
  }
  return std::unique_ptr<ScratchDirectory>(new ScratchDirectory(dir, fd));
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (lockFd_ >= 0) ::close(lockFd_);
}

}  // namespace eng
