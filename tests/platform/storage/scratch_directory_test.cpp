// Temporary run directories: removed at the end of the run, and left-overs of runs
// that died are removed by the next run, never those of runs still going.
#include "platform/storage/scratch_directory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/engine_test.h"

namespace {

namespace fs = std::filesystem;
using eng::ScratchDirectory;

TEST(ScratchDirectory, GoesAwayWithItsRun) {
  fs::path path;
  {
    auto dir = ScratchDirectory::Create("minigolf-scratch-test");
    ASSERT_NE(dir, nullptr);
    path = dir->path();
    std::ofstream(path / "stored_settings.jsonl") << "{}\n";
    EXPECT_TRUE(fs::is_directory(path));
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScratchDirectory, LeftOversOfDeadRunsAreRemovedAndLiveOnesKept) {
  testing_support::TempDir parent;
  // A run that is still going holds its directory.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TMPDIR", parent.path().c_str(), 1);
    auto dir = ScratchDirectory::Create("mg");
    const std::string p = dir ? dir->path().string() : "";
    (void)!write(pipeFds[1], p.c_str(), p.size() + 1);
    pause();  // until killed: no clean-up of any kind
    _exit(0);
  }
  char buf[4096] = {};
  ASSERT_GT(read(pipeFds[0], buf, sizeof buf - 1), 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
  const fs::path live = buf;
  ASSERT_FALSE(live.empty());

  // A directory whose owner never took its lock: kept while new, removed once old.
  const fs::path fresh = parent.path() / "mg-fresh";
  const fs::path stale = parent.path() / "mg-stale";
  fs::create_directory(fresh);
  fs::create_directory(stale);
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  // Other names, and links, are never touched.
  const fs::path other = parent.path() / "other-run";
  fs::create_directory(other);
  testing_support::TempDir target;
  fs::create_directory_symlink(target.path(), parent.path() / "mg-link");

  EXPECT_EQ(ScratchDirectory::RemoveAbandoned("mg", parent.path()), 1);
  EXPECT_TRUE(fs::exists(live / ScratchDirectory::kLockFile));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_FALSE(fs::exists(stale));

  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(ScratchDirectory::RemoveAbandoned("mg", parent.path()), 1);
  EXPECT_FALSE(fs::exists(live));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::is_symlink(parent.path() / "mg-link"));
  EXPECT_TRUE(fs::exists(target.path()));
}

}  // namespace
