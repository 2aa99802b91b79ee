#include "app/course_check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "course/course_format.h"
#include "course/course_solutions.h"
#include "course/level_table.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/runner/scenario.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "courses";

// printf-style formatting into a string.
template <class... A>
std::string Fmt(const char* f, A... a) {
  const int n = std::snprintf(nullptr, 0, f, a...);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(s.data(), s.size() + 1, f, a...);
  return s;
}

struct ToolOptions {
  std::vector<int> levels;
  fs::path solutions = golf::DefaultSolutionDir();
  int jobs = 4;
  bool write = false;
  bool verbose = false;
  // The search starts after the shots of this scenario (a route's first strikes).
  fs::path after;
  // A course file played in place of the level's own (a course being edited).
  fs::path course;
};

bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The tool's own options from the pass-through list; --level comes from the game's.
std::optional<ToolOptions> ReadOptions(const golf::CommandLine& cl) {
  ToolOptions o;
  if (cl.level >= 1) {
    if (cl.level > golf::kNormalLevelCount) {
      std::fprintf(stderr, "minigolf: there are %d numbered levels, not %d\n",
                   golf::kNormalLevelCount, cl.level);
      return std::nullopt;
    }
    o.levels = {cl.level};
  } else {
    for (int l = 1; l <= golf::kNormalLevelCount; ++l) o.levels.push_back(l);
  }
  const auto& x = cl.extra;
  for (size_t i = 0; i < x.size(); ++i) {
    const std::string& a = x[i];
    const bool hasValue = i + 1 < x.size() && !x[i + 1].starts_with("--");
    if (a == "--check-courses" || a == "--find-solutions") continue;
    if (a == "--write")
      o.write = true;
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--solutions" && hasValue)
      o.solutions = x[++i];
    else if (a == "--after" && hasValue)
      o.after = x[++i];
    else if (a == "--course" && hasValue)
      o.course = x[++i];
    else if (a == "--jobs" && hasValue) {
      if (!ParseInt(x[++i], o.jobs) || o.jobs < 1 || o.jobs > 64) {
        std::fprintf(stderr, "minigolf: --jobs takes a number from 1 to 64, not '%s'\n",
                     x[i].c_str());
        return std::nullopt;
      }
    } else {
      std::fprintf(stderr, "minigolf: unknown option '%s' (try --help)\n", a.c_str());
      return std::nullopt;
    }
  }
  return o;
}

struct LevelInfo {
  std::string title;
  int par = 0;
  int allowedShots = 0;
};

LevelInfo ReadLevel(int level) {
  LevelInfo info;
  const auto file = eng::Resources::root() / (golf::NormalLevelPath(level) + ".course.json");
  try {
    const golf::CourseDesc d = golf::LoadCourseFile(file.string());
    info.title = d.title;
    info.par = d.par;
    info.allowedShots = d.allowedShots;
  } catch (const std::exception& e) {
    eng::Log::Error(kLog, e.what());
  }
  return info;
}

std::string Hex(uint64_t v) { return Fmt("%016llx", static_cast<unsigned long long>(v)); }

// ---- the checker ----------------------------------------------------------------

// "# Bot: par 3, 12 of 410 candidate strikes holed out." in a solution's header,
// written by the search: the par it found. 0 when the file has no such line.
int BotPar(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("#")) break;
    int par = 0;
    if (std::sscanf(line.c_str(), "# Bot: par %d", &par) == 1) return par;
  }
  return 0;
}

struct CheckRow {
  int level = 0;
  LevelInfo info;
  int botPar = 0;
  golf::PlayResult result;
  std::string verdict;  // empty when the level passes
};

CheckRow CheckLevel(int level, const ToolOptions& o) {
  CheckRow row;
  row.level = level;
  row.info = ReadLevel(level);
  const fs::path file = golf::SolutionPath(o.solutions, level);
  if (!fs::exists(file)) {
    row.verdict = "no recorded solution (" + file.string() + ")";
    return row;
  }
  row.botPar = BotPar(file);
  eng::Scenario sc;
  try {
    sc = eng::Scenario::Load(file.string());
  } catch (const std::exception& e) {
    row.verdict = e.what();
    return row;
  }
  golf::PlayOptions play;
  play.courseFile = o.course;
  if (o.verbose) play.out = &std::cout;
  row.result = golf::PlayLevel(level, sc, play);
  const golf::PlayResult& r = row.result;
  if (!r.error.empty())
    row.verdict = r.error;
  else if (!r.offCourse.empty())
    row.verdict = "left the course: " + r.offCourse;
  else if (r.allowedShots != row.info.allowedShots)
    row.verdict =
        Fmt("the game allows %d shots, the course file %d", r.allowedShots, row.info.allowedShots);
  else if (!r.holed)
    row.verdict =
        Fmt("not holed: %d shot(s), the ball ended at (%.2f, %.2f, %.2f), "
            "%.2f from the cup%s",
            r.shots, double(r.ball.x), double(r.ball.y), double(r.ball.z),
            double(eng::Distance(r.ball, r.cup)),
            r.scenarioFailed ? "; a step of the solution failed" : "");
  else if (!r.solved())
    row.verdict = Fmt("holed in %d shots, %d allowed", r.shots, r.allowedShots);
  return row;
}

// ---- the search -------------------------------------------------------------------

struct Strike {
  float dx = 0, dy = 0;  // the pull in pixels (dy <= 0: only a pull down adds depth)
};

struct Outcome {
  bool ok = false;    // the run finished, on the course
  bool left = false;  // the ball left the course
  bool holed = false;
  int shots = 0;
  float score = std::numeric_limits<float>::max();
  float distance = 0;
  eng::Vec3 ball{0};
};

// How far the ball is from the cup after a strike; lower is better, holed best.
Outcome Judge(const golf::PlayResult& r) {
  Outcome o;
  // A strike that takes the ball off the course is no candidate at all.
  o.left = !r.offCourse.empty();
  o.ok = r.started && r.error.empty() && !r.scenarioFailed && !o.left;
  o.holed = r.solved();
  o.shots = r.shots;
  o.ball = r.ball;
  const eng::Vec3 d = r.ball - r.cup;
  o.distance = std::sqrt(d.x * d.x + d.z * d.z);
  if (!o.ok) return o;
  if (o.holed)
    o.score = -1000.f + static_cast<float>(r.shots);
  else
    o.score = o.distance + 2.f * std::fabs(d.y) + (r.atRest ? 0.f : 5.f);
  return o;
}

Outcome Evaluate(int level, const std::string& prefix, int shot, const Strike& s) {
  const std::string text = prefix + golf::ShotSteps(shot, s.dx, s.dy);
  golf::PlayOptions play;
  play.settleFrames = 60 * 25;
  return Judge(golf::PlayLevel(level, eng::Scenario::Parse(text, "candidate"), play));
}

// Plays every candidate, spread over `jobs` processes (each game runs in a process
// of its own, since the engine's state is process-wide).
std::vector<Outcome> EvaluateAll(int level, const std::string& prefix, int shot,
                                 const std::vector<Strike>& strikes, int jobs) {
  std::vector<Outcome> out(strikes.size());
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(strikes.size())));
  std::fflush(stdout);
  std::fflush(stderr);
  struct Worker {
    pid_t pid = -1;
    int fd = -1;
  };
  std::vector<Worker> workers;
  for (int w = 0; w < jobs; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      std::string lines;
      for (size_t i = static_cast<size_t>(w); i < strikes.size(); i += static_cast<size_t>(jobs)) {
        const Outcome o = Evaluate(level, prefix, shot, strikes[i]);
        lines += Fmt("%zu %d %d %d %d %.6g %.6g %.6g %.6g %.6g\n", i, o.ok ? 1 : 0, o.left ? 1 : 0,
                     o.holed ? 1 : 0, o.shots, double(o.score), double(o.distance),
                     double(o.ball.x), double(o.ball.y), double(o.ball.z));
      }
      size_t done = 0;
      while (done < lines.size()) {
        const ssize_t n = write(fds[1], lines.data() + done, lines.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    workers.push_back({pid, fds[0]});
  }
  if (workers.empty()) {
    // No processes to be had: play them here, one after another.
    for (size_t i = 0; i < strikes.size(); ++i) out[i] = Evaluate(level, prefix, shot, strikes[i]);
    return out;
  }
  for (Worker& w : workers) {
    std::string text;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(w.fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    close(w.fd);
    int status = 0;
    waitpid(w.pid, &status, 0);
    std::istringstream in(text);
    size_t i = 0;
    int ok = 0, left = 0, holed = 0;
    Outcome o;
    while (in >> i >> ok >> left >> holed >> o.shots >> o.score >> o.distance >> o.ball.x >>
           o.ball.y >> o.ball.z) {
      o.ok = ok != 0;
      o.left = left != 0;
      o.holed = holed != 0;
      if (i < out.size()) out[i] = o;
    }
  }
  return out;
}

// Pulls that send the ball at `angle` degrees from straight up the screen (positive
// to the right) with a pull of `length` pixels.
Strike Pull(float angleDegrees, float length) {
  const float a = angleDegrees * 3.14159265f / 180.f;
  return {-length * std::sin(a), -length * std::cos(a)};
}

struct Found {
  bool holed = false;
  int shots = 0;
  int tried = 0;      // candidate strikes played
  int holedOut = 0;   // of those, the ones that holed the ball
  int left = 0;       // and the ones that took the ball off the course
  std::string steps;  // the scenario lines of the strikes
  float distance = 0;
};

// The strikes of a scenario file, without its closing wait for the drop, and how
// many there are.
bool ReadOpening(const fs::path& file, std::string& steps, int& shots) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == golf::HoledStep().substr(0, golf::HoledStep().size() - 1)) continue;
    if (line.starts_with("drag @Player")) ++shots;
    steps += line + "\n";
  }
  return true;
}

Found Search(int level, int allowed, int jobs, const std::string& opening, int openingShots) {
  Found f;
  std::string prefix = opening;
  f.shots = openingShots;
  for (int shot = openingShots + 1; shot <= allowed; ++shot) {
    std::vector<Strike> strikes;
    for (int a = -90; a <= 90; a += 10)
      for (float len : {70.f, 110.f, 160.f, 220.f, 300.f})
        strikes.push_back(Pull(static_cast<float>(a), len));
    std::vector<Outcome> outcomes = EvaluateAll(level, prefix, shot, strikes, jobs);
    auto best = [&] {
      size_t b = 0;
      for (size_t i = 1; i < outcomes.size(); ++i)
        if (outcomes[i].score < outcomes[b].score) b = i;
      return b;
    };
    size_t b = best();
    if (!outcomes[b].holed && outcomes[b].ok) {
      // A finer look round the best strike.
      const Strike centre = strikes[b];
      const float len = std::hypot(centre.dx, centre.dy);
      const float ang = std::atan2(-centre.dx, -centre.dy) * 180.f / 3.14159265f;
      std::vector<Strike> fine;
      for (float da : {-6.f, -3.f, 0.f, 3.f, 6.f})
        for (float dl : {-25.f, -12.f, 0.f, 12.f, 25.f})
          if (da != 0.f || dl != 0.f)
            fine.push_back(
                Pull(std::clamp(ang + da, -90.f, 90.f), std::clamp(len + dl, 55.f, 300.f)));
      const std::vector<Outcome> more = EvaluateAll(level, prefix, shot, fine, jobs);
      strikes.insert(strikes.end(), fine.begin(), fine.end());
      outcomes.insert(outcomes.end(), more.begin(), more.end());
      b = best();
    }
    f.tried += static_cast<int>(outcomes.size());
    for (const Outcome& c : outcomes) {
      f.holedOut += c.ok && c.holed ? 1 : 0;
      f.left += c.left ? 1 : 0;
    }
    const Outcome& o = outcomes[b];
    std::printf("  level %d shot %d: pull (%.0f, %.0f) -> %s, %.2f from the cup\n", level, shot,
                strikes[b].dx, strikes[b].dy, o.holed ? "holed" : "rests", o.distance);
    std::fflush(stdout);
    if (!o.ok) break;
    prefix += golf::ShotSteps(shot, strikes[b].dx, strikes[b].dy);
    f.distance = o.distance;
    f.shots = shot;
    if (o.holed) {
      f.holed = true;
      break;
    }
  }
  f.steps = prefix;
  return f;
}

}  // namespace

int CheckCourses(const golf::CommandLine& cl) {
  auto o = ReadOptions(cl);
  if (!o) return 2;
  std::printf("%-5s  %-18s  %7s  %4s  %7s  %9s  %15s  %-16s  %s\n", "level", "title", "allowed",
              "par", "bot par", "par found", "solution length", "path hash", "result");
  int failures = 0;
  for (int level : o->levels) {
    const CheckRow row = CheckLevel(level, *o);
    const golf::PlayResult& r = row.result;
    const std::string found = r.holed ? std::to_string(r.shots) : "-";
    const std::string length =
        r.strikes > 0 ? Fmt("%d / %.1f s", r.strikes, static_cast<double>(r.frames) / 60.0) : "-";
    const std::string bot = row.botPar > 0 ? std::to_string(row.botPar) : "-";
    std::printf("%-5d  %-18s  %7d  %4d  %7s  %9s  %15s  %-16s  %s\n", level, row.info.title.c_str(),
                row.info.allowedShots, row.info.par, bot.c_str(), found.c_str(), length.c_str(),
                r.started ? Hex(r.pathHash).c_str() : "-",
                row.verdict.empty() ? "ok" : ("FAIL: " + row.verdict).c_str());
    std::fflush(stdout);
    if (!row.verdict.empty()) {
      ++failures;
      eng::Log::Error(kLog, "level ", level, ": ", row.verdict);
    }
  }
  std::printf(
      "%zu level(s) checked, %d failed (solution length: strikes / game time to the "
      "drop)\n",
      o->levels.size(), failures);
  return failures ? 1 : 0;
}

int FindSolutions(const golf::CommandLine& cl) {
  auto o = ReadOptions(cl);
  if (!o) return 2;
  int unsolved = 0;
  std::vector<std::string> summary;
  for (int level : o->levels) {
    const LevelInfo info = ReadLevel(level);
    if (info.allowedShots < 1) {
      ++unsolved;
      summary.push_back(Fmt("level %2d: cannot read the course", level));
      continue;
    }
    std::printf("level %d \"%s\": %d shots allowed, par %d in the course file\n", level,
                info.title.c_str(), info.allowedShots, info.par);
    std::fflush(stdout);
    std::string opening;
    int openingShots = 0;
    if (!o->after.empty() && !ReadOpening(o->after, opening, openingShots)) {
      std::fprintf(stderr, "minigolf: cannot read %s\n", o->after.string().c_str());
      return 2;
    }
    const Found f = Search(level, info.allowedShots, o->jobs, opening, openingShots);
    if (!f.holed) {
      ++unsolved;
      summary.push_back(
          Fmt("level %2d: no solution in %d shots (best %.2f from the cup); "
              "%d of %d candidate strikes holed out, %d left the course",
              level, info.allowedShots, double(f.distance), f.holedOut, f.tried, f.left));
      continue;
    }
    const std::string text = Fmt("# Level %d, \"%s\": holed in %d (allowed %d, course par %d).\n"
                                 "# Bot: par %d, %d of %d candidate strikes holed out.\n"
                                 "# Found by minigolf --find-solutions --level %d; replayed by "
                                 "minigolf --check-courses.\n"
                                 "# Run: minigolf --level %d --scenario <this file>\n\n",
                                 level, info.title.c_str(), f.shots, info.allowedShots, info.par,
                                 f.shots, f.holedOut, f.tried, level, level) +
                             f.steps + golf::HoledStep();
    summary.push_back(
        Fmt("level %2d: par found %d (allowed %d, course par %d); %d of %d "
            "candidate strikes holed out, %d left the course",
            level, f.shots, info.allowedShots, info.par, f.holedOut, f.tried, f.left));
    if (o->write) {
      std::error_code ec;
      fs::create_directories(o->solutions, ec);
      const fs::path file = golf::SolutionPath(o->solutions, level);
      std::ofstream out(file);
      out << text;
      if (!out) {
        eng::Log::Error(kLog, "cannot write ", file.string());
        ++unsolved;
      } else {
        std::printf("  written to %s\n", file.string().c_str());
      }
    } else {
      std::fputs(text.c_str(), stdout);
    }
  }
  for (const auto& line : summary) std::printf("%s\n", line.c_str());
  return unsolved ? 1 : 0;
}

std::optional<int> RunCourseTool(const golf::CommandLine& cl) {
  const auto has = [&](const char* flag) {
    return std::find(cl.extra.begin(), cl.extra.end(), flag) != cl.extra.end();
  };
  if (has("--check-courses")) return CheckCourses(cl);
  if (has("--find-solutions")) return FindSolutions(cl);
  return std::nullopt;
}

}  // namespace app
