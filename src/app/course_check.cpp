/*
 * Runs two command-line jobs on golf courses: replaying recorded solutions to check that they
 * still work, and searching for new ones by playing many strikes. RunCourseTool picks the job, and
 * both start from ReadOptions. A check takes each course through CheckLevel, which plays the
 * recorded scenario once and turns the result into a verdict. A search goes from Search through
 * EvaluateAll and Evaluate to Judge, which scores a played strike, and builds a solution shot by
 * shot. The jobs meet in the solution files: FindSolutions can write them with a header line that
 * BotPar later reads back.
 */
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
  // The first call only measures and the second writes. The extra byte in the size is for the
  // terminating zero, which lands on the string's own terminator. A formatting error gives a
  // negative length and so an empty string.
  const int n = std::snprintf(nullptr, 0, f, a...);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(s.data(), s.size() + 1, f, a...);
  return s;
}

struct ToolOptions {
  std::vector<golf::CourseId> courses;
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
  // Parsing must use up the whole text, so "12" is accepted while "12x" and an empty string fail.
  // A failed parse may still have changed out: "12x" stores 12 before the leftover letter is
  // noticed.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The tool's own options from the pass-through list; --level comes from the game's.
std::optional<ToolOptions> ReadOptions(const golf::CommandLine& cl) {
  ToolOptions o;
  using Kind = golf::CourseId::Kind;
  const auto has = [&](const char* flag) {
    return std::find(cl.extra.begin(), cl.extra.end(), flag) != cl.extra.end();
  };
  struct Chosen {
    int number;
    int count;
    Kind kind;
    const char* what;
  };
  for (const Chosen& c :
       {Chosen{cl.level, golf::kNormalLevelCount, Kind::Level, "numbered levels"},
        Chosen{cl.luckyShot, golf::kLuckyShotCourseCount, Kind::LuckyShot, "lucky-shot courses"},
        Chosen{cl.miniGame, golf::kMiniGameCourseCount, Kind::MiniGame, "mini-game courses"}}) {
    if (c.number < 1) continue;
    if (c.number > c.count) {
      std::fprintf(stderr, "minigolf: there are %d %s, not %d\n", c.count, c.what, c.number);
      return std::nullopt;
    }
    o.courses.push_back({c.kind, c.number});
  }
  if (o.courses.empty()) {
    for (const golf::CourseId& id : golf::AllCourses())
      if (!has("--bonus") || id.bonus()) o.courses.push_back(id);
  }
  const auto& x = cl.extra;
  for (size_t i = 0; i < x.size(); ++i) {
    const std::string& a = x[i];
    // A following word that starts with -- is the next option, not a value. An option that lacks
    // its value drops through to the unknown-option error, so "--jobs --write" is refused at
    // --jobs.
    const bool hasValue = i + 1 < x.size() && !x[i + 1].starts_with("--");
    if (a == "--check-courses" || a == "--find-solutions") continue;
    if (a == "--bonus") continue;  // read above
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

// A file that cannot be loaded is logged and leaves the zeros in place. FindSolutions takes an
// allowedShots below 1 as the sign of that and skips the course.
LevelInfo ReadLevel(const golf::CourseId& course) {
  LevelInfo info;
  const auto file = eng::Resources::root() / (course.ResourcePath() + ".course.json");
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
  // Only the leading block of # lines is searched, so the first blank line or step ends the scan.
  // The pattern must stay in step with the header text in FindSolutions, or the bot par column
  // falls back to a dash. A file that cannot be opened also gives 0.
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
  golf::CourseId course;
  LevelInfo info;
  int botPar = 0;
  golf::PlayResult result;
  std::string verdict;  // empty when the level passes
};

CheckRow CheckLevel(const golf::CourseId& course, const ToolOptions& o) {
  CheckRow row;
  row.course = course;
  row.info = ReadLevel(course);
  const fs::path file = golf::SolutionPath(o.solutions, course);
  // A missing or unreadable solution ends this check before any play. It becomes a verdict, so it
  // counts as a failure without stopping the run over the other courses.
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
  row.result = golf::PlayCourse(course, sc, play);
  const golf::PlayResult& r = row.result;
  // The first case that applies becomes the verdict, so the order matters. Errors and lost balls
  // come before any judgement of the shot, and the empty bonus branch keeps courses that passed
  // their own tests away from the cup tests below it. On a numbered level a holed ball is not
  // enough: solved() must hold too.
  if (!r.error.empty())
    row.verdict = r.error;
  else if (!r.offCourse.empty())
    row.verdict = "left the course: " + r.offCourse;
  else if (r.allowedShots != row.info.allowedShots)
    row.verdict =
        Fmt("the game allows %d shots, the course file %d", r.allowedShots, row.info.allowedShots);
  else if (course.kind == golf::CourseId::Kind::LuckyShot && !r.solved())
    row.verdict = r.luckyShot.empty()
                      ? std::string("the shot was never scored")
                      : Fmt("scored \"%s\", not the inner ring \"L\" (%.2f from the centre)",
                            r.luckyShot.c_str(), double(eng::Distance(r.ball, r.goal)));
  else if (course.kind == golf::CourseId::Kind::MiniGame && !r.solved())
    row.verdict = r.multiplier == 0
                      ? std::string("the mini-game never paid")
                      : Fmt("paid x%d, the best target offers x%d (%.2f from it)", r.multiplier,
                            r.bestMultiplier, double(eng::Distance(r.ball, r.goal)));
  else if (course.bonus())
    ;  // the shot earned the best there is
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

// Starts out as a failed run with the worst possible score, so a strike whose result never comes
// back cannot be chosen over one that was played through.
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
  // A run that is not ok keeps the default score and loses to the runs that finished. Here holed
  // takes solved(), not the result's own holed flag, so on a bonus course it means that the best
  // target was reached.
  o.ok = r.started && r.error.empty() && !r.scenarioFailed && !o.left;
  o.holed = r.solved();
  o.shots = r.shots;
  o.ball = r.ball;
  const eng::Vec3 d = r.ball - r.cup;
  o.distance = std::sqrt(d.x * d.x + d.z * d.z);
  if (r.kind != golf::CourseId::Kind::Level) {
    // Bonus courses: what counts is how near the ball comes to the best target (a
    // lesser target on the way is no step towards it).
    const eng::Vec3 g = r.ball - r.goal;
    o.distance = std::sqrt(g.x * g.x + g.z * g.z);
    if (!o.ok) return o;
    const bool scored = !r.luckyShot.empty() || r.multiplier > 0;
    // Reaching the best target takes 1000 off, which puts it far ahead of the misses. A shot that
    // earned nothing is 5 worse: at 2 from the target it scores 7, behind a scoring shot at 4.
    o.score = o.holed ? -1000.f + o.distance : o.distance + (scored ? 0.f : 5.f);
    return o;
  }
  if (!o.ok) return o;
  // Among holed runs fewer shots win: 2 shots give -998 and 3 give -997. Otherwise height counts
  // double and a ball still moving costs 5, so a ball at rest 3 away and 0.5 above the cup scores
  // 4, and still rolling it scores 9.
  if (o.holed)
    o.score = -1000.f + static_cast<float>(r.shots);
  else
    o.score = o.distance + 2.f * std::fabs(d.y) + (r.atRest ? 0.f : 5.f);
  return o;
}

Outcome Evaluate(const golf::CourseId& level, const std::string& prefix, int shot,
                 const Strike& s) {
  // Each candidate is a complete scenario: prefix replays the opening and the strikes already
  // chosen, then the new strike follows. The search relies on the same steps bringing the ball to
  // the same place each time.
  const std::string text = prefix + golf::ShotSteps(shot, s.dx, s.dy);
  golf::PlayOptions play;
  play.settleFrames = 60 * 25;
  return Judge(golf::PlayCourse(level, eng::Scenario::Parse(text, "candidate"), play));
}

// Plays every candidate, spread over `jobs` processes (each game runs in a process
// of its own, since the engine's state is process-wide).
std::vector<Outcome> EvaluateAll(const golf::CourseId& level, const std::string& prefix, int shot,
                                 const std::vector<Strike>& strikes, int jobs) {
  std::vector<Outcome> out(strikes.size());
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(strikes.size())));
  // Empties the output buffers before forking, so that no child starts with a copy of unprinted
  // text that it might print again.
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
      // Worker w plays strikes w, w + jobs, w + 2 * jobs and so on: with 4 jobs, worker 1 takes 1,
      // 5, 9. The shares cannot overlap, and each line carries the strike's index.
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
      // _exit skips the exit handlers and static destructors inherited from the parent. The child
      // must end here, or it would run on into the parent's loop and fork workers itself.
      _exit(0);
    }
    // The parent must drop its write end: while that is open, the read loop below would never see
    // the end of the data. Doing it before the next fork also keeps later workers from inheriting
    // it.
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
    // Waiting comes after reading to the end. A worker with more output than the pipe holds is
    // blocked in write until someone reads, so waiting first could hang both processes.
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
      // Results arrive grouped by worker, so the index puts each one back beside its strike.
      // Strikes without a line keep the default Outcome.
      if (i < out.size()) out[i] = o;
    }
  }
  return out;
}

// Pulls that send the ball at `angle` degrees from straight up the screen (positive
// to the right) with a pull of `length` pixels.
Strike Pull(float angleDegrees, float length) {
  // Both signs are turned because the ball goes against the pull: 30 degrees and 100 pixels give
  // (-50, -86.6).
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
    // getline has removed the newline, so the closing step is compared without its last character.
    // Left in, that wait would come before the strikes the search adds. Steps and shots are added
    // to, not set, so the caller must pass an empty string and zero.
    if (line == golf::HoledStep().substr(0, golf::HoledStep().size() - 1)) continue;
    if (line.starts_with("drag @Player")) ++shots;
    steps += line + "\n";
  }
  return true;
}

// Works greedily: for each shot it plays a grid of pulls after the steps fixed so far, may look
// closer round the best, and fixes the winner. Earlier shots are never taken back, so the number
// found is a solution's length, not a proven minimum. If openingShots already reaches allowed, no
// strike is played and the opening comes back unsolved.
Found Search(const golf::CourseId& level, int allowed, int jobs, const std::string& opening,
             int openingShots) {
  Found f;
  std::string prefix = opening;
  f.shots = openingShots;
  for (int shot = openingShots + 1; shot <= allowed; ++shot) {
    std::vector<Strike> strikes;
    // The bonus grid has 25 angles by 13 lengths, 325 strikes; the other has 19 by 5, 95 strikes.
    if (level.bonus()) {
      // One shot at a target that may be small: a closer grid of pulls.
      for (int a = -60; a <= 60; a += 5)
        for (int len = 60; len <= 300; len += 20)
          strikes.push_back(Pull(static_cast<float>(a), static_cast<float>(len)));
    } else {
      for (int a = -90; a <= 90; a += 10)
        for (float len : {70.f, 110.f, 160.f, 220.f, 300.f})
          strikes.push_back(Pull(static_cast<float>(a), len));
    }
    std::vector<Outcome> outcomes = EvaluateAll(level, prefix, shot, strikes, jobs);
    // Reads outcomes as they are at the time of the call, so it must be called again after results
    // are appended. On a tie the earlier strike stays.
    auto best = [&] {
      size_t b = 0;
      for (size_t i = 1; i < outcomes.size(); ++i)
        if (outcomes[i].score < outcomes[b].score) b = i;
      return b;
    };
    size_t b = best();
    if (level.bonus()) {
      // Closer and closer looks round the four best pulls, until one reaches the best
      // target.
      for (float step : {2.5f, 1.f, 0.4f}) {
        // The rounds shrink from offsets of 2.5 and 5 degrees with 10 and 20 pixels to 0.4 and 0.8
        // degrees with 1.6 and 3.2 pixels. Each plays four centres times 24 offsets, 96 strikes.
        if (outcomes[b].holed) break;
        // Sorts indices and not the outcomes themselves, since outcomes[i] must stay the result of
        // strikes[i].
        std::vector<size_t> order(outcomes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t x, size_t y) { return outcomes[x].score < outcomes[y].score; });
        std::vector<Strike> fine;
        for (size_t k = 0; k < std::min<size_t>(4, order.size()); ++k) {
          const Strike centre = strikes[order[k]];
          const float len = std::hypot(centre.dx, centre.dy);
          // Undoes Pull: (-50, -86.6) gives back 30 degrees, and hypot the length 100.
          const float ang = std::atan2(-centre.dx, -centre.dy) * 180.f / 3.14159265f;
          for (int da = -2; da <= 2; ++da)
            for (int dl = -2; dl <= 2; ++dl)
              if (da != 0 || dl != 0)
                fine.push_back(Pull(std::clamp(ang + step * float(da), -90.f, 90.f),
                                    std::clamp(len + 4.f * step * float(dl), 55.f, 300.f)));
        }
        const std::vector<Outcome> more = EvaluateAll(level, prefix, shot, fine, jobs);
        strikes.insert(strikes.end(), fine.begin(), fine.end());
        outcomes.insert(outcomes.end(), more.begin(), more.end());
        b = best();
      }
    } else if (!outcomes[b].holed && outcomes[b].ok) {
      // A finer look round the best strike.
      const Strike centre = strikes[b];
      const float len = std::hypot(centre.dx, centre.dy);
      const float ang = std::atan2(-centre.dx, -centre.dy) * 180.f / 3.14159265f;
      std::vector<Strike> fine;
      // Plays 24 neighbours and leaves out the centre, which has already been played. The clamps
      // hold pulls within 90 degrees of straight up and between 55 and 300 pixels.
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
    std::printf("  %s shot %d: pull (%.0f, %.0f) -> %s, %.2f from the %s\n", level.Name().c_str(),
                shot, strikes[b].dx, strikes[b].dy,
                o.holed ? (level.bonus() ? "the best target" : "holed") : "rests", o.distance,
                level.bonus() ? "best target" : "cup");
    std::fflush(stdout);
    // The best outcome is a failed run only when all of them failed. The search then gives up and
    // keeps the steps and distance of the shots before.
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

// The "par found" column: shots to the drop, or what a bonus course's shot earned.
std::string FoundColumn(const golf::PlayResult& r) {
  switch (r.kind) {
    case golf::CourseId::Kind::LuckyShot:
      return r.luckyShot.empty() ? "-" : "ring " + r.luckyShot;
    case golf::CourseId::Kind::MiniGame:
      return r.multiplier > 0 ? "x" + std::to_string(r.multiplier) : "-";
    case golf::CourseId::Kind::Level:
      break;
  }
  return r.holed ? std::to_string(r.shots) : "-";
}

int CheckCourses(const golf::CommandLine& cl) {
  auto o = ReadOptions(cl);
  if (!o) return 2;
  std::printf("%-13s  %-18s  %7s  %4s  %7s  %9s  %15s  %-16s  %s\n", "course", "title", "allowed",
              "par", "bot par", "par found", "solution length", "path hash", "result");
  int failures = 0;
  for (const golf::CourseId& course : o->courses) {
    const CheckRow row = CheckLevel(course, *o);
    const golf::PlayResult& r = row.result;
    // Frames are counted at 60 a second, so 3 strikes over 450 frames print as "3 / 7.5 s".
    const std::string length =
        r.strikes > 0 ? Fmt("%d / %.1f s", r.strikes, static_cast<double>(r.frames) / 60.0) : "-";
    const std::string bot = row.botPar > 0 ? std::to_string(row.botPar) : "-";
    std::printf("%-13s  %-18s  %7d  %4d  %7s  %9s  %15s  %-16s  %s\n", course.Name().c_str(),
                row.info.title.c_str(), row.info.allowedShots, row.info.par, bot.c_str(),
                FoundColumn(r).c_str(), length.c_str(), r.started ? Hex(r.pathHash).c_str() : "-",
                row.verdict.empty() ? "ok" : ("FAIL: " + row.verdict).c_str());
    std::fflush(stdout);
    if (!row.verdict.empty()) {
      ++failures;
      eng::Log::Error(kLog, course.Name(), ": ", row.verdict);
    }
  }
  std::printf(
      "%zu course(s) checked, %d failed (solution length: strikes / game time to the "
      "drop, or to the bonus shot's score)\n",
      o->courses.size(), failures);
  return failures ? 1 : 0;
}

// "Level 3", "Lucky shot 2": a name that starts a line.
std::string Capitalised(std::string name) {
  // Lower and upper case letters lie 32 apart in ASCII: 'l' is 108 and 'L' is 76.
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 32);
  return name;
}

// How to open a course on the command line, for a solution's header.
std::string OpenOption(const golf::CourseId& course) {
  switch (course.kind) {
    case golf::CourseId::Kind::LuckyShot:
      return "--lucky-shot " + std::to_string(course.number);
    case golf::CourseId::Kind::MiniGame:
      return "--mini-game " + std::to_string(course.number);
    case golf::CourseId::Kind::Level:
      break;
  }
  return "--level " + std::to_string(course.number);
}

int FindSolutions(const golf::CommandLine& cl) {
  auto o = ReadOptions(cl);
  if (!o) return 2;
  int unsolved = 0;
  std::vector<std::string> summary;
  for (const golf::CourseId& course : o->courses) {
    const std::string name = course.Name();
    const LevelInfo info = ReadLevel(course);
    if (info.allowedShots < 1) {
      ++unsolved;
      summary.push_back(Fmt("%s: cannot read the course", name.c_str()));
      continue;
    }
    std::printf("%s \"%s\": %d shots allowed, par %d in the course file\n", name.c_str(),
                info.title.c_str(), info.allowedShots, info.par);
    std::fflush(stdout);
    std::string opening = golf::OpeningSteps(course);
    int openingShots = 0;
    // The --after file replaces the course's own opening for every course of the run, and its
    // strikes count against the allowed shots.
    if (!o->after.empty()) {
      opening.clear();
      if (!ReadOpening(o->after, opening, openingShots)) {
        std::fprintf(stderr, "minigolf: cannot read %s\n", o->after.string().c_str());
        return 2;
      }
    }
    const Found f = Search(course, info.allowedShots, o->jobs, opening, openingShots);
    const char* goal = course.bonus() ? "the best target" : "the cup";
    if (!f.holed) {
      ++unsolved;
      summary.push_back(Fmt(
          "%s: no solution in %d shots (best %.2f from %s); "
          "%d of %d candidate strikes reached it, %d left the course",
          name.c_str(), info.allowedShots, double(f.distance), goal, f.holedOut, f.tried, f.left));
      continue;
    }
    const std::string outcome =
        course.kind == golf::CourseId::Kind::LuckyShot  ? std::string("rests in the inner ring")
        : course.kind == golf::CourseId::Kind::MiniGame ? std::string("reaches the best multiplier")
                                                        : Fmt("holed in %d", f.shots);
    // Makes a scenario that can be run as it stands: a commented header, a blank line, the
    // strikes, then the closing step, which f.steps does not hold. The par is f.shots, so strikes
    // taken from --after are included in it.
    const std::string text = Fmt("# %s, \"%s\": %s (allowed %d, course par %d).\n"
                                 "# Bot: par %d, %d of %d candidate strikes %s.\n"
                                 "# Found by minigolf --find-solutions %s; replayed by "
                                 "minigolf --check-courses.\n"
                                 "# Run: minigolf %s --scenario <this file>\n\n",
                                 Capitalised(name).c_str(), info.title.c_str(), outcome.c_str(),
                                 info.allowedShots, info.par, f.shots, f.holedOut, f.tried,
                                 course.bonus() ? "reached the best target" : "holed out",
                                 OpenOption(course).c_str(), OpenOption(course).c_str()) +
                             f.steps + golf::ClosingStep(course);
    summary.push_back(
        Fmt("%s: par found %d (allowed %d, course par %d); %d of %d "
            "candidate strikes reached %s, %d left the course",
            name.c_str(), f.shots, info.allowedShots, info.par, f.holedOut, f.tried, goal, f.left));
    if (o->write) {
      std::error_code ec;
      // The error code is not looked at here: if the directory is still missing, the file cannot
      // be opened and the stream test below reports it.
      fs::create_directories(o->solutions, ec);
      const fs::path file = golf::SolutionPath(o->solutions, course);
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
  // The check wins when both options are given. An empty result tells the caller that neither job
  // was asked for, which differs from a job that returned 0.
  if (has("--check-courses")) return CheckCourses(cl);
  if (has("--find-solutions")) return FindSolutions(cl);
  return std::nullopt;
}

}  // namespace app
