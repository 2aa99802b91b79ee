/*
 * Reads whole files and replaces them in one step. A write runs through unlink, exclusive create,
 * write, fsync, rename and folder sync in that order, and a failure at or before the rename
 * returns false with the target untouched. The rename hook is the only state kept here. The
 * temporary name depends on the target alone, so writes to one target must not overlap.
 */
#include "platform/storage/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Kept inside a function so that it is constructed on first use, whatever the order of static
// initialisation.
std::function<void(const fs::path&)>& BeforeRenameHook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}
ResetHook resetFiles{"DataFiles", [] { BeforeRenameHook() = nullptr; }};

// A write may accept fewer bytes than asked, so the loop advances by what was taken: of 10 bytes
// with 6 accepted, 4 are left to send. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Best effort: a failure here does not fail the write, as the rename has already happened. An
// empty path comes from a bare file name and means the current folder.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// The argument must be relative, because joining an absolute path would discard the data
// directory.
fs::path DataFiles::InData(const fs::path& relative) {
  return Application::persistentDataPath() / relative;
}

// Appends to the name without a separator. Staying in the target's folder keeps the rename within
// one directory.
fs::path DataFiles::TempPathFor(const fs::path& file) {
  fs::path temp = file;
  temp += ".tmp";
  return temp;
}

// An empty file gives an empty string, which callers can tell apart from nullopt.
std::optional<std::string> DataFiles::ReadText(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Warning("files", "could not open ", file.string(), " for reading");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Log::Warning("files", "could not read ", file.string());
    return std::nullopt;
  }
  return std::move(text).str();
}

bool DataFiles::WriteTextAtomic(const fs::path& file, std::string_view text) {
  std::error_code ec;
  const fs::path folder = file.parent_path();
  // The error is not examined: if the folder is still missing, the open below fails and logs it.
  if (!folder.empty()) fs::create_directories(folder, ec);
  const fs::path temp = TempPathFor(file);
  // The temporary file is always a new file of our own: whatever is in its place (a
  // stale one from a crash, or a symbolic link pointing elsewhere) is removed first,
  // never followed or written through.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    Log::Warning("files", "could not remove the old ", temp.string(), ": ", std::strerror(errno));
    return false;
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("files", "could not write ", temp.string(), ": ", std::strerror(errno));
    return false;
  }
  // The data must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete contents.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno before it is logged.
  const int writeErrno = errno;
  ::close(fd);
  if (!written) {
    Log::Warning("files", "could not write ", temp.string(), ": ", std::strerror(writeErrno),
                 "; kept the previous ", file.filename().string());
    fs::remove(temp, ec);
    return false;
  }
  if (auto& hook = BeforeRenameHook()) hook(temp);
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    Log::Warning("files", "could not replace ", file.string(), ": ", std::strerror(errno));
    fs::remove(temp, ec);
    return false;
  }
  SyncFolder(folder);
  return true;
}

void DataFiles::KeepDamagedCopy(const fs::path& file) {
  fs::path copy = file;
  copy += ".damaged";
  std::error_code ec;
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
  if (ec)
    Log::Warning("files", "could not keep a copy of damaged ", file.string(), ": ", ec.message());
}

void DataFiles::SetBeforeRenameHook(std::function<void(const fs::path&)> hook) {
  BeforeRenameHook() = std::move(hook);
}

}  // namespace eng
