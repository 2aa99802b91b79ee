// soak: the course bot plays every course with a recorded solution (the numbered
// levels, the lucky-shot and mini-game courses), over and over, in one process, for a
// set time. Every play must start, run its solution and hole the ball (or reach a
// bonus course's best target); the resident memory after each pass must stay flat (the first pass
// fills the caches: meshes, shapes, sounds, templates).
//
//   soak [--seconds N] [--growth MB]
//
// Prints one line per pass: plays, failures, resident memory. Fails when a play
// fails or the memory grew more than the allowed megabytes past the first pass.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "course/course_solutions.h"
#include "course/level_table.h"
#include "platform/runner/scenario.h"

namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  double allowedGrowth = 48;  // megabytes past the end of the first pass
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (a == "--growth" && i + 1 < argc)
      allowedGrowth = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: soak [--seconds N] [--growth MB]\n");
      return 2;
    }
  }
  struct Level {
    golf::CourseId course;
    eng::Scenario solution;
  };
  std::vector<Level> levels;
  // The numbered levels, then the lucky-shot and mini-game courses.
  for (const golf::CourseId& course : golf::AllCourses()) {
    const auto path = golf::SolutionPath(golf::DefaultSolutionDir(), course);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    try {
      levels.push_back({course, eng::Scenario::Load(path.string())});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "soak: %s\n", e.what());
      return 2;
    }
  }
  if (levels.empty()) {
    std::fprintf(stderr, "soak: no recorded solutions under %s\n",
                 golf::DefaultSolutionDir().c_str());
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  int passes = 0, plays = 0, failures = 0;
  double firstPass = 0, highest = 0;
  std::printf("%zu courses with solutions, %.0f s\n", levels.size(), seconds);
  do {
    int passFailures = 0;
    for (const Level& level : levels) {
      const golf::PlayResult r = golf::PlayCourse(level.course, level.solution);
      ++plays;
      // A bonus course's strike must reach its best target again.
      const bool done = level.course.bonus() ? r.solved() : r.holed;
      if (!r.started || r.scenarioFailed || !done) {
        ++passFailures;
        std::printf("  %s failed: %s%s\n", level.course.Name().c_str(),
                    r.error.empty() ? (done                   ? "a step failed"
                                       : level.course.bonus() ? "missed the best target"
                                                              : "not holed")
                                    : r.error.c_str(),
                    r.offCourse.empty() ? "" : (", " + r.offCourse).c_str());
      }
    }
    ++passes;
    failures += passFailures;
    const double rss = ResidentMegabytes();
    if (passes == 1) firstPass = rss;
    highest = std::max(highest, rss);
    std::printf("pass %d: %zu plays, %d failed, %.1f MB resident, %.0f s\n", passes, levels.size(),
                passFailures, rss, elapsed());
    std::fflush(stdout);
  } while (elapsed() < seconds);

  const double growth = highest - firstPass;
  std::printf(
      "%d passes, %d plays, %d failed; memory %.1f MB after the first pass, at most %.1f MB "
      "(+%.1f MB, %.0f allowed)\n",
      passes, plays, failures, firstPass, highest, growth, allowedGrowth);
  if (passes > 1 && growth > allowedGrowth) {
    std::printf("soak: memory grew by %.1f MB\n", growth);
    return 1;
  }
  return failures ? 1 : 0;
}
