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

  // Holed within the allowance, on the course all the way.
  bool solved() const { return holed && offCourse.empty() && shots >= 1 && shots <= allowedShots; }
};

class PlayerController;

// A numbered level (mode 0) loaded in a fresh headless game: clean class-wide state,
// a temporary data directory, a fixed clock and the given seed, as a new run of
// `minigolf --headless --level N` would have. Only one may exist at a time.
// With matchCourse >= 0 the game scene opens a match on that match course instead.
class HeadlessLevel {
 public:
  explicit HeadlessLevel(int level, uint64_t seed = 1, int matchCourse = -1);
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
  struct State;
  std::unique_ptr<State> state_;
  long frames_ = 0;
};

// Plays the scenario on level N (mode 0) in a fresh headless game: clean class-wide
// state, a temporary data directory, a fixed clock and the given seed. Stops when
// the ball is holed, when the steps are done and the ball has come to rest, or
// after settleFrames more frames.
PlayResult PlayLevel(int level, const eng::Scenario& scenario, const PlayOptions& options = {});

// Lines of a shot in the solution format: wait until the ball may be struck, look
// for three seconds as a player would (near the hole the camera swings round
// behind the ball towards it), press on the ball and pull by (dx, dy) pixels, wait
// for the shot to be counted.
std::string ShotSteps(int shotNumber, float dx, float dy);
// The closing line: wait for the ball to drop.
std::string HoledStep();

}  // namespace golf
