// The recorded course solutions replayed through the game: the same strikes always
// give the same ball path (in one process and in a fresh one), and a replay that
// does not hole the ball within the allowance, or takes it off the course on the
// way, is not taken for a solution.
#include "course/course_solutions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "platform/runner/scenario.h"

namespace {

namespace fs = std::filesystem;

// The ball's path on level 12 under its recorded solution. When a change to the game
// moves the ball on purpose, `minigolf --check-courses --level 12` prints the new hash.
constexpr uint64_t kLevel12PathHash = 0x08e71756f35f5112ull;

constexpr const char* kChildOut = "MG_SOLUTION_REPLAY_OUT";

eng::Scenario Solution(int level) {
  return eng::Scenario::Load(golf::SolutionPath(golf::DefaultSolutionDir(), level).string());
}

std::string Summary(const golf::PlayResult& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%016llx %d %d %ld %.4f %.4f %.4f",
                static_cast<unsigned long long>(r.pathHash), r.holed ? 1 : 0, r.shots, r.frames,
                static_cast<double>(r.ball.x), static_cast<double>(r.ball.y),
                static_cast<double>(r.ball.z));
  return buf;
}

// Run by the determinism test in a process of its own; does nothing otherwise.
TEST(CourseSolutionReplay, FreshProcessReplay) {
  const char* out = std::getenv(kChildOut);
  if (!out) GTEST_SKIP() << "started by SameStateEveryTimeAndTheStoredPath in a fresh process";
  std::ofstream(out) << Summary(golf::PlayLevel(12, Solution(12)));
}

TEST(CourseSolutionReplay, SameStateEveryTimeAndTheStoredPath) {
  eng::Log::SetStderrLevel(eng::LogLevel::Error);
  const golf::PlayResult first = golf::PlayLevel(12, Solution(12));
  ASSERT_TRUE(first.solved()) << Summary(first);
  const golf::PlayResult second = golf::PlayLevel(12, Solution(12));
  EXPECT_EQ(Summary(first), Summary(second));

  // The same test program, started afresh, plays only the replay above.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path out = fs::temp_directory_path() / ("minigolf-replay-" + std::to_string(getpid()));
  const std::string command =
      std::string(kChildOut) + "='" + out.string() + "' '" + exe.string() +
      "' --gtest_filter=CourseSolutionReplay.FreshProcessReplay > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  std::string fresh;
  std::getline(in, fresh);
  std::error_code ec;
  fs::remove(out, ec);
  EXPECT_EQ(fresh, Summary(first));

  EXPECT_EQ(first.pathHash, kLevel12PathHash) << std::hex << "path hash " << first.pathHash;
}

// What the checker must not pass: a ball left short of the cup, a solution that
// needs more shots than allowed, a step that fails.
TEST(CourseSolutionReplay, ReplaysThatAreNotSolutions) {
  eng::Log::SetStderrLevel(eng::LogLevel::Error);
  struct Case {
    const char* what;
    std::string steps;
    bool scenarioFails;
    int shots;
  };
  const Case cases[] = {
      {"a gentle tap up the lane", golf::ShotSteps(1, 0, -60), false, 1},
      // The step waiting for the shot to be counted times out.
      {"a pull inside the cancel zone strikes nothing", golf::ShotSteps(1, 0, -20), true, 0},
      {"waiting for a drop that never comes", golf::ShotSteps(1, 0, -60) + golf::HoledStep(), true,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const golf::PlayResult r = golf::PlayLevel(1, eng::Scenario::Parse(c.steps, c.what));
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.holed);
    EXPECT_FALSE(r.solved());
    EXPECT_EQ(r.scenarioFailed, c.scenarioFails);
    EXPECT_EQ(r.shots, c.shots);
    EXPECT_EQ(r.allowedShots, 3);
  }

  // Level 1's solution holes the ball; with the allowance cut below its shots it
  // would not count.
  golf::PlayResult r = golf::PlayLevel(1, Solution(1));
  ASSERT_TRUE(r.solved()) << Summary(r);
  r.allowedShots = r.shots - 1;
  EXPECT_FALSE(r.solved());
}

// A hard shot off the high tee of a small course flies off the cliff and over the
// rails towards the cup in the other lane: refused at the frame it crossed, with
// the place named. Afterwards the level plays its own course again.
TEST(CourseSolutionReplay, ABallThatLeavesTheCourseIsRefused) {
  eng::Log::SetStderrLevel(eng::LogLevel::Error);
  golf::PlayOptions jump;
  jump.courseFile =
      fs::path(MG_SOURCE_DIR) / "tests" / "course" / "courses" / "cliff_jump.course.json";
  const golf::PlayResult r = golf::PlayLevel(
      10, eng::Scenario::Parse(golf::ShotSteps(1, -100, -300) + golf::HoledStep(), "jump"), jump);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.solved());
  EXPECT_EQ(r.offCourse.rfind("frame ", 0), 0u) << r.offCourse;
  EXPECT_NE(r.offCourse.find("passed over a rail"), std::string::npos) << r.offCourse;
  EXPECT_NE(r.offCourse.find("column 2."), std::string::npos) << r.offCourse;

  const golf::PlayResult own = golf::PlayLevel(10, Solution(10));
  EXPECT_TRUE(own.solved()) << Summary(own) << " " << own.offCourse;
}

}  // namespace
