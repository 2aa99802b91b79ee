#pragma once
// Recorded solutions of the numbered levels: a scenario of real drags on the ball
// (docs/scenarios.md) that holes it within the level's allowed shots without the
// ball ever leaving the course (course_bounds.h). PlayLevel runs one scenario
// through a fresh headless game, as `minigolf --scenario` would, and reports
// whether and when the ball was holed, where it first left the course if it did,
// and a hash of the ball's path so that two runs can be compared.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "course/level_table.h"
#include "platform/core/math.h"
#include "platform/runner/scenario.h"

namespace eng {
class GameObject;
}

namespace golf {

// tests/scenarios/solutions under the source tree.
std::filesystem::path DefaultSolutionDir();
// <dir>/level_N.txt
std::filesystem::path SolutionPath(const std::filesystem::path& dir, int level);
// <dir>/level_N.txt, luckyshot_N.txt, minigame_N.txt
std::filesystem::path SolutionPath(const std::filesystem::path& dir, const CourseId& course);

struct PlayOptions {
  uint64_t seed = 1;
  // Frames the game may run on after the last step for the ball to come to rest or
  // drop into the cup.
  int settleFrames = 60 * 30;
  // Where the scenario's printing steps go (nowhere when null).
  std::ostream* out = nullptr;
  // A course file played in place of the level's own (its allowance still comes
  // from the level table); empty for the level's own course.
  std::filesystem::path courseFile;
};

struct PlayResult {
  bool started = false;         // the level loaded with a ball on it
  bool holed = false;           // the ball dropped into the cup
  bool scenarioFailed = false;  // a step of the scenario failed
  int shots = 0;                // shots counted by the heads-up display
  int allowedShots = 0;         // the level's allowance as the game counts it
  int strikes = 0;              // drag steps in the scenario
  long frames = 0;              // frames played
  long holedFrame = -1;         // frame at which the ball was holed
  eng::Vec3 ball{0};            // where the ball ended
  eng::Vec3 cup{0};             // the cup's rim centre
  bool atRest = false;          // the ball ended asleep
  uint64_t pathHash = 0;        // the ball's position in every frame
  std::string error;            // why the run could not be judged
  // How the ball first left the course ("frame 312: passed over a rail ..."), empty
  // while it stayed on. The run stops there.
  std::string offCourse;

  // Bonus courses: what the one shot earned.
  CourseId::Kind kind = CourseId::Kind::Level;
  std::string luckyShot;   // the lucky shot's ring: "L" inner ... "X" outside; "" unscored
  int multiplier = 0;      // a mini-game's multiplier once it has paid (0 before)
  int bestMultiplier = 0;  // the best a mini-game's targets offer
  int reward = 0;          // the coins the mini-game paid
  eng::Vec3 goal{0};       // the lucky shot's centre, or a mini-game's best target

  // Levels: holed within the allowance, on the course all the way. The lucky shot:
  // resting in the inner ring; a mini-game: paid its best multiplier.
  bool solved() const {
    if (!offCourse.empty()) return false;
    switch (kind) {
      case CourseId::Kind::LuckyShot:
        return luckyShot == "L";
      case CourseId::Kind::MiniGame:
        return bestMultiplier > 0 && multiplier == bestMultiplier;
      case CourseId::Kind::Level:
        break;
    }
    return holed && shots >= 1 && shots <= allowedShots;
  }
};

class PlayerController;

// A numbered level (mode 0) loaded in a fresh headless game: clean class-wide state,
// a temporary data directory, a fixed clock and the given seed, as a new run of
// `minigolf --headless --level N` would have. Only one may exist at a time.
// With matchCourse >= 0 the game scene opens a match on that match course instead.
class HeadlessLevel {
 public:
  explicit HeadlessLevel(int level, uint64_t seed = 1, int matchCourse = -1);
  // A numbered level or a bonus course (played as it is, outside the schedule).
  explicit HeadlessLevel(const CourseId& course, uint64_t seed = 1);
  ~HeadlessLevel();
  HeadlessLevel(const HeadlessLevel&) = delete;
  HeadlessLevel& operator=(const HeadlessLevel&) = delete;

  // One 1/60 s frame, the runner's due steps first. False once the runner has
  // nothing left to do (or failed).
  bool Frame(eng::ScenarioRunner* runner = nullptr);
  long frames() const { return frames_; }
  eng::GameObject* player() const;
  PlayerController* controller() const;

 private:
  void Open(const CourseId& course, uint64_t seed, int matchCourse);
  struct State;
  std::unique_ptr<State> state_;
  long frames_ = 0;
};

// Plays the scenario on level N (mode 0) in a fresh headless game: clean class-wide
// state, a temporary data directory, a fixed clock and the given seed. Stops when
// the ball is holed, when the steps are done and the ball has come to rest, or
// after settleFrames more frames.
PlayResult PlayLevel(int level, const eng::Scenario& scenario, const PlayOptions& options = {});
// The same for any course; a bonus course's run stops once the shot has been scored.
PlayResult PlayCourse(const CourseId& course, const eng::Scenario& scenario,
                      const PlayOptions& options = {});

// Lines of a shot in the solution format: wait until the ball may be struck, look
// for three seconds as a player would (near the hole the camera swings round
// behind the ball towards it), press on the ball and pull by (dx, dy) pixels, wait
// for the shot to be counted.
std::string ShotSteps(int shotNumber, float dx, float dy);
// The closing line: wait for the ball to drop.
std::string HoledStep();
// What a course's solution does before its first shot: the lucky shot's Play on the
// panel that opens over the course. Empty for the others.
std::string OpeningSteps(const CourseId& course);
// The closing line of a course's solution: the ball dropped, the lucky shot scored in
// the inner ring, or the mini-game paid its best multiplier.
std::string ClosingStep(const CourseId& course);

}  // namespace golf
